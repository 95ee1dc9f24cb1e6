/*
 * Turns pictures into PNG bytes and back, in memory, with zlib doing the packing; write and read
 * put DurableFile around that. encode stores 8-bit RGBA with unfiltered rows. decode takes 8-bit
 * RGB or RGBA without interlacing, checks the chunks, unpacks the joined data, undoes the row
 * filters and only then fills the picture. Failures are logged and give -1, and without zlib both
 * directions fail that way.
 */
#include "engine/platform/pixels/PngFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/LogManager.h"
#include "engine/platform/pixels/PngChunks.h"
#include "engine/platform/system/DurableFile.h"

#if TESSELINK_PIXELS_ZLIB
#include <zlib.h>
#endif

namespace tq::platform {

namespace {

// A sheet or a screenshot is far below this; a larger file is refused
// before it is read whole.
constexpr std::size_t MAX_FILE_BYTES = 256u * 1024u * 1024u;

// Returns -1 so that a caller can log and leave in one statement.
int refuse(const std::string& name, const char* reason) {
    LogManager::getInstance().writeLog("PngFile: %s cannot be read: %s.", name.c_str(), reason);
    return -1;
}

#if TESSELINK_PIXELS_ZLIB
const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t readBig32(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// Picks whichever of left, above and upper left is nearest to a + b - c. For 50, 60 and 52 that is
// 58, so 60 is taken. Ties go to a, then b; the order is part of the PNG format, and another one
// would decode wrong pixels.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

// Undoes the row filters in place; false for an unknown filter.
bool unfilter(std::vector<unsigned char>& raw, std::size_t rowBytes, int rows, int channels) {
    // Each row is led by one byte naming its filter.
    const std::size_t stride = rowBytes + 1;
    for (int y = 0; y < rows; ++y) {
        unsigned char* row = &raw[static_cast<std::size_t>(y) * stride];
        const unsigned char filter = row[0];
        unsigned char* cur = row + 1;
        // The row above has already been restored, and the filters need its final bytes, so rows
        // go from the top and bytes from the left.
        const unsigned char* prev = y > 0 ? cur - stride : nullptr;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // The same channel one pixel to the left, or 0 for the first pixel of a row.
            const int a = i >= static_cast<std::size_t>(channels) ? cur[i - channels] : 0;
            const int b = prev != nullptr ? prev[i] : 0;
            const int c =
                prev != nullptr && i >= static_cast<std::size_t>(channels) ? prev[i - channels] : 0;
            int add = 0;
            switch (filter) {
            case 0: add = 0; break;
            case 1: add = a; break;
            case 2: add = b; break;
            case 3: add = (a + b) / 2; break;
            case 4: add = paeth(a, b, c); break;
            default: return false;
            }
            // Sums wrap at 256, as the filters are defined: 200 + 100 gives 44.
            cur[i] = static_cast<unsigned char>((cur[i] + add) & 0xFF);
        }
    }
    return true;
}
#endif

} // namespace

// Builds the whole PNG in memory. `png` is replaced only once compression has succeeded, so a
// failure leaves it as it was.
int PngFile::encode(const PixelImage& image, std::string& png) {
#if TESSELINK_PIXELS_ZLIB
    if (image.empty() || image.getWidth() > MAX_SIDE || image.getHeight() > MAX_SIDE) {
        LogManager::getInstance().writeLog("PngFile: A %dx%d image cannot be written.",
                                           image.getWidth(), image.getHeight());
        return -1;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(image.getWidth()) * 4;
    std::vector<unsigned char> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.getHeight()));
    for (int y = 0; y < image.getHeight(); ++y) {
        // Filter 0: the row's bytes follow unchanged.
        raw.push_back(0);
        const std::uint8_t* row = image.at(0, y);
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // compressBound gives the largest size the packed data can take. compress2 reads packedSize as
    // the room available and sets it to the length used, which the resize below cuts to.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, raw.data(),
                  static_cast<uLong>(raw.size()), 6) != Z_OK) {
        LogManager::getInstance().writeLog("PngFile: The image could not be compressed.");
        return -1;
    }
    packed.resize(packedSize);
    std::string header;
    appendBig32(header, static_cast<std::uint32_t>(image.getWidth()));
    appendBig32(header, static_cast<std::uint32_t>(image.getHeight()));
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace methods 0. The
    // length is given because the literal holds zero bytes, which would otherwise end the string
    // early.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    png.assign(reinterpret_cast<const char*>(SIGNATURE), sizeof SIGNATURE);
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", packed);
    appendPngChunk(png, "IEND", std::string());
    return 0;
#else
    (void)image;
    (void)png;
    LogManager::getInstance().writeLog("PngFile: This build has no zlib to write PNG images.");
    return -1;
#endif
}

// Checks every chunk up to IEND before unpacking anything. `image` is assigned at the very end, so
// a refused PNG leaves it untouched.
int PngFile::decode(const std::string& png, PixelImage& image, const std::string& name) {
#if TESSELINK_PIXELS_ZLIB
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
    const std::size_t size = png.size();
    if (size < sizeof SIGNATURE || !std::equal(SIGNATURE, SIGNATURE + sizeof SIGNATURE, bytes)) {
        return refuse(name, "it is not a PNG image");
    }
    std::size_t at = sizeof SIGNATURE;
    int width = 0;
    int height = 0;
    int channels = 0;
    bool headerSeen = false;
    bool ended = false;
    std::string packed;
    while (!ended) {
        // A chunk takes 12 bytes besides its data: length, type and CRC, 4 each. `at` never passes
        // `size`, so the subtraction cannot wrap.
        if (size - at < 12) {
            return refuse(name, "it ends before its last chunk");
        }
        const std::uint32_t length = readBig32(bytes + at);
        // Compared by subtracting, since adding 12 to a huge length could overflow. With 20 bytes
        // left, a length of 8 is the most that fits.
        if (length > size - at - 12) {
            return refuse(name, "a chunk runs past its end");
        }
        const unsigned char* type = bytes + at + 4;
        const unsigned char* data = bytes + at + 8;
        // The type's 4 bytes count in the checksum, the length does not.
        const uLong crc = crc32(0L, type, static_cast<uInt>(length + 4));
        if (crc != readBig32(data + length)) {
            return refuse(name, "a chunk is damaged (its checksum differs)");
        }
        const std::string kind(reinterpret_cast<const char*>(type), 4);
        if (!headerSeen && kind != "IHDR") {
            return refuse(name, "its header is not its first chunk");
        }
        if (kind == "IHDR") {
            if (headerSeen || length != 13) {
                return refuse(name, "its header is malformed");
            }
            headerSeen = true;
            const std::uint32_t w = readBig32(data);
            const std::uint32_t h = readBig32(data + 4);
            // Compared while still unsigned, so a value above the int range is refused before the
            // casts below.
            if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(MAX_SIDE) ||
                h > static_cast<std::uint32_t>(MAX_SIDE)) {
                return refuse(name, "its size is zero or too large");
            }
            width = static_cast<int>(w);
            height = static_cast<int>(h);
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6)) {
                return refuse(name, "only 8-bit RGB and RGBA images are read");
            }
            if (data[10] != 0 || data[11] != 0) {
                return refuse(name, "its compression or filter method is unknown");
            }
            if (data[12] != 0) {
                return refuse(name, "interlaced images are not read");
            }
            channels = data[9] == 6 ? 4 : 3;
        } else if (kind == "IDAT") {
            // The pixel data is one zlib stream that may be split over several IDAT chunks at any
            // byte, so the parts are joined before unpacking.
            packed.append(reinterpret_cast<const char*>(data), length);
        } else if (kind == "IEND") {
            // Ends the loop; bytes after this chunk are not looked at.
            ended = true;
        } else if ((type[0] & 0x20) == 0) {
            // A capital first letter (bit 0x20 clear) marks a chunk needed to show the picture, so
            // an unknown one is refused. One with a small letter, such as tEXt, is skipped.
            return refuse(name, "it has a chunk this reader does not know and may not skip");
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    const std::size_t rowBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // One filter byte a row: a 2x3 RGB image has 6 bytes a row and unpacks to (6 + 1) * 3 = 21.
    const std::size_t expected = (rowBytes + 1) * static_cast<std::size_t>(height);
    // Grown as the stream gives bytes, so a small file claiming a huge
    // size costs no more memory than it unpacks to.
    std::vector<unsigned char> raw;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return refuse(name, "zlib could not start");
    }
    stream.next_in = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_in = static_cast<uInt>(packed.size());
    constexpr std::size_t STEP = 1u << 16;
    int result = Z_OK;
    // Room is at least 1 while the size is no more than expected. A stream that has filled the
    // pixels exactly gets one more round if zlib has not yet reported its end.
    while (result == Z_OK && raw.size() <= expected) {
        const std::size_t had = raw.size();
        // One byte more than the pixels need shows a stream that is too long.
        const std::size_t room = std::min(STEP, expected + 1 - had);
        raw.resize(had + room);
        stream.next_out = raw.data() + had;
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        // Cuts off what inflate did not fill, so raw.size() counts real bytes only.
        raw.resize(had + room - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) {
            break; // the data ends before the stream does
        }
    }
    inflateEnd(&stream);
    // Both are needed: a stream can end properly with too few bytes, or give enough without
    // reaching its end and its own checksum.
    if (result != Z_STREAM_END || raw.size() != expected) {
        return refuse(name, "its pixel data is damaged or of the wrong length");
    }
    raw.resize(expected);
    if (!unfilter(raw, rowBytes, height, channels)) {
        return refuse(name, "a row has an unknown filter");
    }
    PixelImage decoded(width, height);
    for (int y = 0; y < height; ++y) {
        // The + 1 steps over the row's filter byte.
        const unsigned char* row = &raw[static_cast<std::size_t>(y) * (rowBytes + 1) + 1];
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = decoded.at(x, y);
            const unsigned char* s = row + static_cast<std::size_t>(x) * channels;
            p[0] = s[0];
            p[1] = s[1];
            p[2] = s[2];
            // RGB has no alpha, so its pixels become opaque.
            p[3] = channels == 4 ? s[3] : 255;
        }
    }
    image = std::move(decoded);
    return 0;
#else
    (void)png;
    (void)image;
    return refuse(name, "this build has no zlib");
#endif
}

// Encodes before the file is opened for replacing, so a picture that cannot be encoded leaves an
// existing file alone.
int PngFile::write(const std::string& path, const PixelImage& image) {
    std::string png;
    if (encode(image, png) != 0) {
        return -1;
    }
    DurableFile file(path);
    if (file.replace(png) != 0) {
        LogManager::getInstance().writeLog("PngFile: %s cannot be written: %s.", path.c_str(),
                                           DurableFile::describe(file.getFailure()));
        return -1;
    }
    return 0;
}

int PngFile::read(const std::string& path, PixelImage& image) {
    DurableFile file(path);
    std::string png;
    // The size limit goes to the reader, so a file above it fails here and never reaches decode.
    if (file.read(png, MAX_FILE_BYTES) != 0) {
        return refuse(path, DurableFile::describe(file.getFailure()));
    }
    return decode(png, image, path);
}

} // namespace tq::platform
