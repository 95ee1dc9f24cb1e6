#include "engine/platform/pixels/PngFile.h"

#ifdef TESSELINK_PIXELS_ZLIB
#include <zlib.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/LogManager.h"

namespace tq::platform {

#ifdef TESSELINK_PIXELS_ZLIB

namespace {

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

std::uint32_t get32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start),
                            static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

int refuse(const std::string& path, const char* why) {
    LogManager::getInstance().writeLog("PngFile: Cannot read '%s': %s.", path.c_str(), why);
    return -1;
}

} // namespace

int PngFile::write(const std::string& path, const PixelImage& image) {
    LogManager& log = LogManager::getInstance();
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != row * static_cast<std::size_t>(image.height)) {
        log.writeLog("PngFile: Not writing '%s': the picture is empty or the wrong size.",
                     path.c_str());
        return -1;
    }
    std::string raw;
    raw.reserve((row + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(image.pixels.data()) + row * y, row);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &size,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 6);
    packed.resize(size);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    header += std::string("\x08\x06\x00\x00\x00", 5);
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) {
        log.writeLog("PngFile: Cannot write '%s': %s.", path.c_str(), std::strerror(errno));
        std::remove(path.c_str());
        return -1;
    }
    return 0;
}

int PngFile::read(const std::string& path, PixelImage& image) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return refuse(path, "no such file");
    }
    const std::string data((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < 33 || data.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0 ||
        data.compare(12, 4, "IHDR") != 0) {
        return refuse(path, "not a PNG");
    }
    const std::uint32_t width = get32(p + 16);
    const std::uint32_t height = get32(p + 20);
    const int channels = p[25] == 6 ? 4 : (p[25] == 2 ? 3 : 0);
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || p[24] != 8 ||
        channels == 0 || p[28] != 0) {
        return refuse(path, "not an 8-bit RGB or RGBA picture");
    }
    std::string packed;
    for (std::size_t at = 8; at + 12 <= data.size();) {
        const std::uint32_t length = get32(p + at);
        if (length > data.size() - at - 12) {
            return refuse(path, "a chunk runs past the end");
        }
        if (data.compare(at + 4, 4, "IDAT") == 0) {
            packed.append(data, at + 8, length);
        }
        at += 12 + length;
    }
    const std::size_t stride = width * static_cast<std::size_t>(channels);
    uLongf size = static_cast<uLongf>((stride + 1) * height);
    std::string raw(size, '\0');
    if (uncompress(reinterpret_cast<Bytef*>(&raw[0]), &size,
                   reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        size != raw.size()) {
        return refuse(path, "its pixels are damaged");
    }
    std::vector<std::uint8_t> rows(stride * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const unsigned char*>(raw.data()) + y * (stride + 1);
        std::uint8_t* row = rows.data() + y * stride;
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        for (std::size_t x = 0; x < stride; ++x) {
            const int a = x >= std::size_t(channels) ? row[x - channels] : 0;
            const int b = up != nullptr ? up[x] : 0;
            const int c = up != nullptr && x >= std::size_t(channels) ? up[x - channels] : 0;
            int v = in[1 + x];
            switch (in[0]) {
            case 0: break;
            case 1: v += a; break;
            case 2: v += b; break;
            case 3: v += (a + b) / 2; break;
            case 4: v += paeth(a, b, c); break;
            default: return refuse(path, "its pixels are damaged");
            }
            row[x] = static_cast<std::uint8_t>(v);
        }
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.assign(std::size_t(width) * height * 4, 255);
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        for (int k = 0; k < channels; ++k) {
            image.pixels[i * 4 + k] = rows[i * channels + k];
        }
    }
    return 0;
}

#else
int PngFile::write(const std::string& path, const PixelImage&) {
    LogManager::getInstance().writeLog("PngFile: Not writing '%s': this build has no zlib.",
                                       path.c_str());
    return -1;
}
int PngFile::read(const std::string& path, PixelImage&) {
    LogManager::getInstance().writeLog("PngFile: Cannot read '%s': this build has no zlib.",
                                       path.c_str());
    return -1;
}
#endif

} // namespace tq::platform
