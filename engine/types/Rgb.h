#pragma once

#include <cstdint>
#include <iosfwd>

#include "engine/types/Color.h"

namespace tq {

// A 24-bit colour: red, green and blue from 0 to 255. The window draws it
// exactly; a terminal shows it exactly when it has true colour, else the
// nearest colour it has.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

constexpr bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
constexpr bool operator!=(Rgb a, Rgb b) { return !(a == b); }

// Written as "#rrggbb".
std::ostream& operator<<(std::ostream& out, Rgb rgb);

// The values the engine draws the eight named colours with. A number that
// names none of them is drawn white, as the window always has.
constexpr Rgb toRgb(Color color) {
    switch (color) {
    case BLACK: return Rgb{0, 0, 0};
    case RED: return Rgb{255, 0, 0};
    case GREEN: return Rgb{0, 255, 0};
    case YELLOW: return Rgb{255, 255, 0};
    case BLUE: return Rgb{0, 0, 255};
    case MAGENTA: return Rgb{255, 0, 255};
    case CYAN: return Rgb{0, 255, 255};
    case WHITE: return Rgb{255, 255, 255};
    }
    return Rgb{255, 255, 255};
}

// The named colour drawn with exactly these values; false when none is.
bool namedColor(Rgb rgb, Color& color);
// The named colour nearest to these values (squared distance in RGB; a tie
// goes to the lower number).
Color nearestColor(Rgb rgb);

} // namespace tq
