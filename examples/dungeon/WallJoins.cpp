#include "WallJoins.h"

namespace dungeon {

unsigned WallJoins::joins(Spot wall, const Test& isFloor, const Test& wasSeen) {
    const auto rock = [&](Spot s) { return !isFloor(s) && wasSeen(s); };
    const auto seenFloor = [&](Spot s) { return isFloor(s) && wasSeen(s); };
    if (!rock(wall)) {
        return 0;
    }
    struct Way {
        unsigned bit;
        int dx;
        int dy;
    };
    static const Way ways[] = {{NORTH, 0, -1}, {EAST, 1, 0}, {SOUTH, 0, 1}, {WEST, -1, 0}};
    unsigned joined = 0;
    for (const Way& w : ways) {
        const Spot next{wall.x + w.dx, wall.y + w.dy};
        if (!rock(next)) {
            continue;
        }
        // The cells on either side of the pair: across the way it runs.
        const int sx = w.dy;
        const int sy = w.dx;
        const Spot sides[] = {{wall.x + sx, wall.y + sy},
                              {wall.x - sx, wall.y - sy},
                              {next.x + sx, next.y + sy},
                              {next.x - sx, next.y - sy}};
        for (const Spot s : sides) {
            if (seenFloor(s)) {
                joined |= w.bit;
                break;
            }
        }
    }
    return joined;
}

char32_t WallJoins::glyphOf(unsigned joined) {
    // Indexed by the bits: north 1, east 2, south 4, west 8.
    static const char32_t glyphs[16] = {PILLAR,     // none
                                        U'\u2502',  // N: │
                                        U'\u2500',  // E: ─
                                        U'\u2514',  // N E: └
                                        U'\u2502',  // S: │
                                        U'\u2502',  // N S: │
                                        U'\u250C',  // E S: ┌
                                        U'\u251C',  // N E S: ├
                                        U'\u2500',  // W: ─
                                        U'\u2518',  // N W: ┘
                                        U'\u2500',  // E W: ─
                                        U'\u2534',  // N E W: ┴
                                        U'\u2510',  // S W: ┐
                                        U'\u2524',  // N S W: ┤
                                        U'\u252C',  // E S W: ┬
                                        U'\u253C'}; // all: ┼
    return glyphs[joined & 15u];
}

} // namespace dungeon
