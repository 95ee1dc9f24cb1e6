#pragma once

#include <string>

#include "engine/replay/ReplayOptions.h"

namespace tq {

// The fishing game's command line: which display to use and how large the
// window is. Flags: --terminal, --scale N (1 to SCALE_MAX), --fit,
// --fullscreen, --composed, and --help or -h.
struct GameOptions {
    bool terminal = false;
    // 1 to SCALE_MAX, or SCALE_FIT.
    int scale = 1;
    bool fullscreen = false;
    // The window's frames composed on the CPU (DisplayManager::setComposited).
    bool composed = false;
    // --record FILE, --replay FILE, --fast, --seed N: the engine's.
    ReplayOptions replay;

    // --help or -h: show the usage and start nothing.
    bool help = false;

    // The usage text, ending in a newline.
    static std::string usage(const std::string& program);

    // Reads the arguments after the program name. -1 with a message for the
    // player in `error` on an unknown flag or a scale that is not a whole
    // number from 1 to SCALE_MAX; the options are then unchanged.
    int parse(int argc, const char* const* argv, std::string& error);
    // Hands the choices to the display manager (and recording or playback
    // to the engine) ahead of its start-up.
    void apply() const;
};

} // namespace tq
