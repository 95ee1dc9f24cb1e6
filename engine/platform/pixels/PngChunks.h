#pragma once

#include <cstdint>
#include <string>

namespace tq::platform {

// The pieces a PNG and an animated PNG are written in.

// A 32-bit number, most significant byte first.
void appendBig32(std::string& out, std::uint32_t value);
// A chunk: its length, its four-letter type, the data and their CRC.
void appendPngChunk(std::string& out, const char* type, const std::string& data);

} // namespace tq::platform
