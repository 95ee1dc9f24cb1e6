#include "engine/platform/AudioFileCheck.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tq::platform {

namespace {

// Reads pieces of a regular file by offset.
class FileReader {
public:
    explicit FileReader(const std::string& filename) {
        // Only a regular file: a FIFO would block and a device never end.
        std::error_code error;
        if (!std::filesystem::is_regular_file(filename, error)) {
            return;
        }
        size = std::filesystem::file_size(filename, error);
        if (!error) {
            in.open(filename, std::ios::in | std::ios::binary);
        }
    }

    // Exactly `count` bytes from `offset`, or false.
    bool read(std::uint64_t offset, unsigned char* out, std::size_t count) {
        if (!in.is_open() || offset > size || count > size - offset) {
            return false;
        }
        in.clear();
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
        return in.gcount() == static_cast<std::streamsize>(count);
    }

    std::uint64_t getSize() const { return size; }

private:
    std::ifstream in;
    std::uint64_t size = 0;
};

std::uint32_t little16(const unsigned char* b) {
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8);
}

std::uint32_t little32(const unsigned char* b) { return little16(b) | (little16(b + 2) << 16); }

bool startsWith(const unsigned char* bytes, const char* text) {
    return std::memcmp(bytes, text, std::strlen(text)) == 0;
}

constexpr std::uint32_t WAVE_PCM = 1;
constexpr std::uint32_t WAVE_EXTENSIBLE = 0xFFFE;
// The PCM subformat of an extensible format chunk.
constexpr unsigned char WAVE_PCM_GUID[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

bool isPcmFormat(FileReader& file, std::uint64_t at, std::uint32_t size) {
    unsigned char f[40];
    if (size < 16 || !file.read(at, f, 16)) {
        return false;
    }
    const std::uint32_t format = little16(f);
    const std::uint32_t channels = little16(f + 2);
    const std::uint32_t rate = little32(f + 4);
    const std::uint32_t bits = little16(f + 14);
    if (channels == 0 || rate == 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        return false;
    }
    if (format == WAVE_PCM) {
        return true;
    }
    return format == WAVE_EXTENSIBLE && size >= 40 && file.read(at, f, 40) &&
           std::memcmp(f + 24, WAVE_PCM_GUID, sizeof WAVE_PCM_GUID) == 0;
}

bool isRiffWave(FileReader& file) {
    unsigned char head[12];
    return file.read(0, head, sizeof head) && startsWith(head, "RIFF") &&
           startsWith(head + 8, "WAVE");
}

struct WaveChunks {
    bool samples = false;
    bool format = false;
    bool formatGood = true;
    // A format of no channels or no sample rate, its fields read as SFML
    // reads them, whatever the chunk's size.
    bool formatEmpty = false;
};

bool isEmptyFormat(FileReader& file, std::uint64_t at) {
    unsigned char f[16];
    return file.read(at, f, sizeof f) && (little16(f + 2) == 0 || little32(f + 4) == 0);
}

// The chunks up to the samples. Like SFML, no pad byte is skipped after a
// chunk of odd size.
WaveChunks walkWave(FileReader& file) {
    WaveChunks found;
    std::uint64_t at = 12;
    unsigned char chunk[8];
    while (!found.samples && file.read(at, chunk, sizeof chunk)) {
        const std::uint32_t size = little32(chunk + 4);
        at += sizeof chunk;
        if (startsWith(chunk, "data")) {
            found.samples = true;
        } else if (startsWith(chunk, "fmt ")) {
            found.format = true;
            found.formatGood = found.formatGood && isPcmFormat(file, at, size);
            found.formatEmpty = found.formatEmpty || isEmptyFormat(file, at);
        }
        at += size;
    }
    return found;
}

bool isWave(FileReader& file) {
    const WaveChunks found = walkWave(file);
    return found.samples && found.format && found.formatGood;
}

bool isOggVorbis(FileReader& file) {
    unsigned char page[27];
    unsigned char packet[7];
    // Version 0, the first page of a stream, at least one segment.
    return file.read(0, page, sizeof page) && startsWith(page, "OggS") && page[4] == 0 &&
           (page[5] & 0x02) != 0 && page[26] != 0 &&
           file.read(sizeof page + page[26], packet, sizeof packet) &&
           std::memcmp(packet, "\x01vorbis", sizeof packet) == 0;
}

// "fLaC", then a stream information block that gives a sample rate.
bool isFlac(FileReader& file) {
    constexpr std::uint32_t STREAM_INFO_LENGTH = 34;
    unsigned char f[8 + STREAM_INFO_LENGTH];
    if (!file.read(0, f, sizeof f) || !startsWith(f, "fLaC")) {
        return false;
    }
    const std::uint32_t length =
        (static_cast<std::uint32_t>(f[5]) << 16) | (static_cast<std::uint32_t>(f[6]) << 8) | f[7];
    const std::uint32_t rate = (static_cast<std::uint32_t>(f[18]) << 12) |
                               (static_cast<std::uint32_t>(f[19]) << 4) | (f[20] >> 4);
    return (f[4] & 0x7F) == 0 && length == STREAM_INFO_LENGTH && rate != 0;
}

bool isMp3(FileReader& file) {
    std::uint64_t at = 0;
    unsigned char tag[10];
    while (file.read(at, tag, sizeof tag) && startsWith(tag, "ID3")) {
        // Version bytes below 0xFF, a size of four 7-bit bytes.
        if (tag[3] == 0xFF || tag[4] == 0xFF || ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80) != 0) {
            return false;
        }
        const std::uint64_t size = (static_cast<std::uint64_t>(tag[6]) << 21) |
                                   (static_cast<std::uint64_t>(tag[7]) << 14) |
                                   (static_cast<std::uint64_t>(tag[8]) << 7) | tag[9];
        const bool footer = (tag[5] & 0x10) != 0;
        at += sizeof tag + size + (footer ? sizeof tag : 0);
    }
    unsigned char frame[4];
    return file.read(at, frame, sizeof frame) && isMpegFrameHeader(frame);
}

} // namespace

bool isAudioFile(const std::string& filename) {
    FileReader file(filename);
    unsigned char magic[4];
    if (!file.read(0, magic, sizeof magic)) {
        return false;
    }
    if (startsWith(magic, "RIFF")) {
        return isRiffWave(file) && isWave(file);
    }
    if (startsWith(magic, "OggS")) {
        return isOggVorbis(file);
    }
    if (startsWith(magic, "fLaC")) {
        return isFlac(file);
    }
    return isMp3(file);
}

bool lacksSampleShape(const std::string& filename) {
    FileReader file(filename);
    unsigned char magic[4];
    if (!file.read(0, magic, sizeof magic)) {
        return false;
    }
    if (startsWith(magic, "fLaC")) {
        return !isFlac(file);
    }
    if (!isRiffWave(file)) {
        return false;
    }
    const WaveChunks found = walkWave(file);
    return found.samples && (!found.format || found.formatEmpty);
}

bool isMpegFrameHeader(const unsigned char* b) {
    return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && ((b[1] >> 3) & 0x3) != 0x1 &&
           ((b[1] >> 1) & 0x3) != 0x0 && (b[2] >> 4) != 0xF && ((b[2] >> 2) & 0x3) != 0x3;
}

} // namespace tq::platform
