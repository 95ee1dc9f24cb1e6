/*
 * Picks a terminal's colour depth and converts RGB values to what that depth can show: a
 * 256-colour palette index or a 24-bit escape sequence. The palette search measures candidates by
 * the values paletteValue computes for them. No state is kept, so each result depends on the
 * arguments alone.
 */
#include "engine/platform/terminal/TerminalColours.h"

#include <cstring>

namespace tq::platform {

namespace {

constexpr int LEVELS[6] = {0, 95, 135, 175, 215, 255};

// Squared distance: enough for comparing, so no root is taken.
long distance(Rgb a, Rgb b) {
    const long dr = static_cast<long>(a.r) - b.r;
    const long dg = static_cast<long>(a.g) - b.g;
    const long db = static_cast<long>(a.b) - b.b;
    return dr * dr + dg * dg + db * db;
}

// A tie keeps the lower level: 115 is 20 away from both 95 and 135 and gives index 1.
int nearestLevel(int value) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        const int d = value - LEVELS[i];
        const int bestD = value - LEVELS[best];
        if (d * d < bestD * bestD) {
            best = i;
        }
    }
    return best;
}

} // namespace

TerminalColours::Depth TerminalColours::depthFor(const char* colorTerm, bool direct, int colours) {
    const bool saysTrue = colorTerm != nullptr && (std::strcmp(colorTerm, "truecolor") == 0 ||
                                                   std::strcmp(colorTerm, "24bit") == 0);
    if (saysTrue || direct) {
        return Depth::TRUE_COLOUR;
    }
    return colours >= 256 ? Depth::PALETTE_256 : Depth::EIGHT;
}

Rgb TerminalColours::paletteValue(int index) {
    if (index >= 232 && index <= 255) {
        const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
        return Rgb{grey, grey, grey};
    }
    if (index >= 16 && index < 232) {
        // Undoes the cube's base-6 numbering: 208 gives i = 192, levels 5, 2 and 0, so (255, 135,
        // 0).
        const int i = index - 16;
        return Rgb{static_cast<std::uint8_t>(LEVELS[i / 36]),
                   static_cast<std::uint8_t>(LEVELS[(i / 6) % 6]),
                   static_cast<std::uint8_t>(LEVELS[i % 6])};
    }
    return Rgb{};
}

int TerminalColours::nearest256(Rgb rgb) {
    // Rounding each channel alone finds the nearest cube entry, since the squared distance is a
    // sum over channels. The greys are then tried against it: (128, 128, 128) gives cube entry 102
    // at distance 147, but grey 244 matches exactly and wins.
    const int cube = 16 + 36 * nearestLevel(rgb.r) + 6 * nearestLevel(rgb.g) + nearestLevel(rgb.b);
    int best = cube;
    long bestDistance = distance(rgb, paletteValue(cube));
    for (int grey = 232; grey <= 255; ++grey) {
        const long d = distance(rgb, paletteValue(grey));
        if (d < bestDistance) {
            best = grey;
            bestDistance = d;
        }
    }
    return best;
}

std::string TerminalColours::trueColourSgr(Rgb fg, Rgb bg) {
    // The leading 0 resets earlier attributes, so the result does not depend on the cell sent
    // before.
    return "\x1b[0;1;38;2;" + std::to_string(fg.r) + ";" + std::to_string(fg.g) + ";" +
           std::to_string(fg.b) + ";48;2;" + std::to_string(bg.r) + ";" + std::to_string(bg.g) +
           ";" + std::to_string(bg.b) + "m";
}

} // namespace tq::platform
