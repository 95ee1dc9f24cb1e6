#include "game/GameOptions.h"

#include <cstring>

#include "engine/display/DisplayManager.h"
#include "engine/replay/Replay.h"

namespace tq {

namespace {

// A whole number from 1 to SCALE_MAX in plain decimal digits; -1 otherwise.
int parseScale(const char* text) {
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > 2) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value >= 1 && value <= SCALE_MAX ? value : -1;
}

} // namespace

int GameOptions::parse(int argc, const char* const* argv, std::string& error) {
    GameOptions read;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            // Whatever else is asked, the answer is the usage.
            *this = GameOptions();
            help = true;
            return 0;
        }
        if (std::strcmp(arg, "--terminal") == 0) {
            read.terminal = true;
        } else if (std::strcmp(arg, "--fullscreen") == 0) {
            read.fullscreen = true;
        } else if (std::strcmp(arg, "--composed") == 0) {
            read.composed = true;
        } else if (std::strcmp(arg, "--fit") == 0) {
            read.scale = SCALE_FIT;
        } else if (std::strcmp(arg, "--scale") == 0) {
            if (i + 1 >= argc) {
                error = "--scale needs a number from 1 to " + std::to_string(SCALE_MAX) + ".";
                return -1;
            }
            const int value = parseScale(argv[++i]);
            if (value < 0) {
                error = "--scale takes a whole number from 1 to " + std::to_string(SCALE_MAX) +
                        ", not '" + argv[i] + "'.";
                return -1;
            }
            read.scale = value;
        } else {
            const int taken = read.replay.take(argc, argv, i, error);
            if (taken < 0) {
                return -1;
            }
            if (taken == 0) {
                error = std::string("unknown option '") + arg + "'.";
                return -1;
            }
            i += taken - 1;
        }
    }
    if (read.replay.validate(error) != 0) {
        return -1;
    }
    *this = read;
    return 0;
}

std::string GameOptions::usage(const std::string& program) {
    return "usage: " + program + " [--terminal] [--scale N | --fit] [--fullscreen] [--composed] " +
           ReplayOptions::usage() +
           " [--help]\n"
           "  --terminal    play in this terminal instead of a window\n"
           "  --scale N     window cells N times their size (1 to " +
           std::to_string(SCALE_MAX) +
           ")\n"
           "  --fit         the largest scale the screen holds\n"
           "  --fullscreen  start in fullscreen (F11 switches)\n"
           "  --composed    compose the window's frames on the CPU (faster on software OpenGL)\n"
           "  --record FILE save this round's input to FILE\n"
           "  --replay FILE play a saved round back (--fast: headless, as fast as it goes)\n"
           "  --shot-at N PNG  with --replay: frame N as a PNG picture (may be repeated)\n"
           "  --gif FILE    with --replay: the whole round as an animated PNG\n"
           "  --seed N      seed the fish's randomness\n"
           "  --help, -h    show this and exit\n"
           "In play: mouse aims, click charges and casts, click on a bite lands the fish;\n"
           "H or ? help, Space or P pause, M mute, F12 screenshot, Esc title, Q quit.\n";
}

void GameOptions::apply() const {
    DisplayManager& display = DisplayManager::getInstance();
    if (terminal) {
        display.requestDisplay(DisplayRequest::TERMINAL);
    }
    display.setScale(scale);
    if (fullscreen) {
        display.setFullscreen(true);
    }
    if (composed) {
        display.setComposited(true);
    }
    Replay::install(replay, "fishing");
}

} // namespace tq
