/*
 * Appends PNG numbers and whole chunks to a string.
 */
#include "engine/platform/pixels/PngChunks.h"

#include <zlib.h>

namespace tq::platform {

// 258 becomes the bytes 0, 0, 1, 2.
void appendBig32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

void appendPngChunk(std::string& out, const char* type, const std::string& data) {
    appendBig32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so the start is taken after the
    // length is written.
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start),
                            static_cast<uInt>(out.size() - start));
    appendBig32(out, static_cast<std::uint32_t>(crc));
}

} // namespace tq::platform
