/*
 * Reads the command line in one pass, matching the game's own flags first and offering everything
 * else to the engine's replay options, and builds the usage text from both.
 */
#include "DungeonOptions.h"

#include <cstring>

namespace dungeon {

int DungeonOptions::parse(int argc, const char* const* argv, std::string& error) {
    // Work on a copy, so a failed parse leaves the caller's options as they were.
    DungeonOptions read = *this;
    for (int i = 1; i < argc;) {
        if (std::strcmp(argv[i], "--tiles") == 0) {
            read.tiles = true;
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            // Help does not end the loop: "--help --bogus" still fails.
            read.help = true;
            ++i;
            continue;
        }
        // Negative is a fault, 0 means the flag is not a replay one, and otherwise it is the
        // number of arguments used: 2 moves i from 1 to 3.
        const int taken = read.replay.take(argc, argv, i, error);
        if (taken < 0) {
            return -1;
        }
        if (taken == 0) {
            error = std::string("unknown option '") + argv[i] + "'.";
            return -1;
        }
        i += taken;
    }
    // Checked after the loop, since flags that conflict may come in any order.
    if (read.replay.validate(error) != 0) {
        return -1;
    }
    *this = read;
    return 0;
}

std::string DungeonOptions::usage(const std::string& program) {
    return "usage: " + program + " [--tiles] " + tq::ReplayOptions::usage() +
           "\n"
           "  --tiles          draw the dungeon from its tile sheet (tiles/dungeon-tiles.png)\n"
           "                   instead of the font; without the sheet the font draws\n"
           "  --seed N         the dungeon N names (a new one each run otherwise)\n"
           "  --record FILE    keep the game in FILE\n"
           "  --replay FILE    play FILE back; --fast: at once, unseen\n"
           "  --help           this text\n"
           "Arrow keys or h j k l walk, into a goblin to fight it; Q or Escape quits; F12 saves a "
           "screenshot.\n";
}

} // namespace dungeon
