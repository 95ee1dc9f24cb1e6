#pragma once

#include <string>

#include "engine/replay/ReplayOptions.h"

namespace dungeon {

// The program's command line: the engine's recording flags, --tiles (draw
// the dungeon from its tile sheet) and --help.
struct DungeonOptions {
    tq::ReplayOptions replay;
    bool tiles = false;
    bool help = false;

    // Reads every argument after the program name: -1 with a message in
    // `error` for anything else, or for flags that do not go together.
    int parse(int argc, const char* const* argv, std::string& error);
    // What the program takes, a line each, for --help and after a fault.
    static std::string usage(const std::string& program);
};

} // namespace dungeon
