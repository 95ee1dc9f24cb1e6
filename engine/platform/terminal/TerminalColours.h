#pragma once

#include <string>

#include "engine/types/Rgb.h"

namespace tq::platform {

// How a terminal shows colours other than the eight named ones, and the
// arithmetic for it. Pure: no ncurses.
struct TerminalColours {
    // What the terminal can show, best first.
    enum class Depth { TRUE_COLOUR, PALETTE_256, EIGHT };

    // The depth a terminal has: true colour when COLORTERM says so
    // ("truecolor" or "24bit") or its description does (`direct`: the RGB
    // or Tc capability), else 256 colours when it has that many, else eight.
    static Depth depthFor(const char* colorTerm, bool direct, int colours);

    // The entry of xterm's 256-colour palette nearest to the value: one of
    // the 6 x 6 x 6 cube (16 to 231) or the grey ramp (232 to 255), whose
    // values are the same in every terminal, unlike the first sixteen.
    static int nearest256(Rgb rgb);
    // The values of a palette entry from 16 to 255.
    static Rgb paletteValue(int index);

    // Select Graphic Rendition for a cell: bold, the foreground and the
    // background as 24-bit values.
    static std::string trueColourSgr(Rgb foreground, Rgb background);
};

} // namespace tq::platform
