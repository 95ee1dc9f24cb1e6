#pragma once

#include <iosfwd>

namespace tq {

// The eight engine colours; the numbers are stored in sprite files' tables
// and passed around by game code, so they are fixed.
enum Color : int {
    BLACK = 0,
    RED = 1,
    GREEN = 2,
    YELLOW = 3,
    BLUE = 4,
    MAGENTA = 5,
    CYAN = 6,
    WHITE = 7,
};

inline constexpr Color COLOR_DEFAULT = WHITE;

// Writes the colour's name ("GREEN"), or "Color(n)" for another number, so
// that failed test expectations show it.
std::ostream& operator<<(std::ostream& out, Color color);

} // namespace tq
