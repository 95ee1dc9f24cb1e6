#pragma once

#include <cstddef>

namespace tq::platform {

// The TrueType font built into the library, for a game started without
// "tq-font.ttf": the same font the build copies there.
extern const unsigned char EMBEDDED_FONT[];
extern const std::size_t EMBEDDED_FONT_SIZE;

} // namespace tq::platform
