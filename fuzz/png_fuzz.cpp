// Feeds arbitrary bytes to the PNG reader: after a first byte that chooses,
// as they are, or with every chunk's checksum set right so that mutations
// reach the header, the unpacking and the row filters. An image that reads
// must write and read again as the same pixels.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h> // mkdtemp

#include "engine/core/LogManager.h"
#include "engine/platform/pixels/PngFile.h"

namespace {

// The log goes to /dev/null, from a private folder.
void startUp() {
    std::error_code error;
    const std::filesystem::path home = std::filesystem::current_path(error);
    char pattern[] = "/tmp/tq-png-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (error || dir == nullptr) {
        std::abort();
    }
    std::filesystem::current_path(dir, error);
    std::filesystem::create_symlink("/dev/null", tq::LOGFILE_NAME, error);
    if (!error) {
        tq::LogManager::getInstance().startUp();
    }
    std::filesystem::remove(tq::LOGFILE_NAME, error);
    std::filesystem::current_path(home, error);
    std::filesystem::remove_all(dir, error);
}

std::uint32_t big32(const std::string& s, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

void fixChecksums(std::string& png) {
    std::size_t at = 8;
    while (png.size() >= at + 12) {
        const std::uint32_t length = big32(png, at);
        if (length > png.size() - at - 12) {
            return;
        }
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + at + 4),
                                static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i) {
            png[at + 8 + length + static_cast<std::size_t>(i)] =
                static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
        }
        at += 12 + static_cast<std::size_t>(length);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string png(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) != 0) {
        fixChecksums(png);
    }
    tq::platform::PixelImage image;
    if (tq::platform::PngFile::decode(png, image, "fuzz.png") != 0) {
        return 0;
    }
    std::string again;
    tq::platform::PixelImage back;
    if (tq::platform::PngFile::encode(image, again) != 0 ||
        tq::platform::PngFile::decode(again, back, "again.png") != 0 || back != image) {
        std::abort();
    }
    return 0;
}
