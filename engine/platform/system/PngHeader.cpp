/*
 * Reads a PNG's width and height from its first 24 bytes, without decoding any pixels. The path is
 * checked on disk before it is opened, then the header bytes are checked, and the size is handed
 * out only when every check has passed.
 */
#include "engine/platform/system/PngHeader.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include <sys/stat.h>

#include "engine/platform/system/RegularFile.h"

namespace tq::platform {

namespace {

constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, the IHDR chunk's length and type, the width and height.
constexpr std::size_t HEADER_BYTES = 24;

std::uint32_t bigEndian(const unsigned char* at) {
    // Each byte is widened before the shift, since 0x89 << 24 would overflow a signed int. Bytes
    // 00 00 01 2C give 256 + 44 = 300.
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
           (std::uint32_t{at[2]} << 8) | std::uint32_t{at[3]};
}

} // namespace

int readPngSize(const std::string& path, int& width, int& height, std::string& reason) {
    // Cleared first, so every failure leaves 0 x 0 rather than the caller's old values.
    width = 0;
    height = 0;
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        reason = "it is missing";
        return -1;
    }
    // Asked before opening, because opening a FIFO for reading waits for a writer.
    if (isSpecialFile(path, reason)) {
        return -1;
    }
    std::ifstream in(path, std::ios::binary);
    unsigned char header[HEADER_BYTES] = {};
    if (!in.is_open()) {
        reason = "it cannot be read";
        return -1;
    }
    // Shorter than a header: not a PNG either.
    if (!in.read(reinterpret_cast<char*>(header), HEADER_BYTES)) {
        reason = "it is not a PNG image";
        return -1;
    }
    // Width follows the 8-byte signature, 4-byte length and 4-byte type: 8 + 4 + 4 = 16.
    const std::uint32_t w = bigEndian(header + 16);
    const std::uint32_t h = bigEndian(header + 20);
    // PNG allows up to 2^31 - 1 either way; zero is malformed.
    if (std::memcmp(header, SIGNATURE, sizeof SIGNATURE) != 0 || bigEndian(header + 8) != 13 ||
        std::memcmp(header + 12, "IHDR", 4) != 0 || w == 0 || h == 0 || w > 0x7FFFFFFFu ||
        h > 0x7FFFFFFFu) {
        reason = "it is not a PNG image";
        return -1;
    }
    // The limit above is the largest 32-bit int, so neither cast can turn negative.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return 0;
}

} // namespace tq::platform
