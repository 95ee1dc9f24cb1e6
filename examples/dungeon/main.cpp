// The Dungeon: a small crawl in whole cells. Arrow keys (or h, j, k, l) move
// the hero '@' one cell; walk into a goblin 'g' to fight it, over gold '$'
// and potions '!' to take them, onto the stairs '>' to go deeper. R plays
// again after death; Q or Escape quits. --seed N names the dungeon; --record
// FILE keeps a game, --replay FILE [--fast] plays it back; --tiles draws it
// from its tile sheet; --help lists them.
#include <cstdio>
#include <string>

#include "Dungeon.h"
#include "DungeonOptions.h"
#include "Palette.h"
#include "engine/core/GameManager.h"
#include "engine/core/Random.h"
#include "engine/display/DisplayManager.h"
#include "engine/replay/Replay.h"

int main(int argc, char* argv[]) {
    dungeon::DungeonOptions options;
    std::string error;
    if (options.parse(argc, argv, error) != 0) {
        std::fprintf(stderr, "%s: %s\n%s", argv[0], error.c_str(),
                     dungeon::DungeonOptions::usage(argv[0]).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(dungeon::DungeonOptions::usage(argv[0]).c_str(), stdout);
        return 0;
    }
    if (tq::Replay::install(options.replay, "dungeon") != 0) {
        return 2;
    }
    // A new dungeon each run, unless --seed or a replay names one; the
    // engine's random source (gold found, blows struck) starts from it too.
    const std::uint32_t seed =
        tq::Replay::chooseSeed(static_cast<std::uint32_t>(tq::Random::clockSeed()));
    tq::DisplayManager& display = tq::DisplayManager::getInstance();
    display.setGridSize(dungeon::COLUMNS, dungeon::ROWS);
    display.setCellSize(dungeon::CELL_PIXELS, dungeon::CELL_PIXELS);
    display.setTitle(dungeon::TITLE);
    if (options.tiles) {
        dungeon::askForTiles(dungeon::TILE_SHEET);
    }
    tq::GameManager& game = tq::GameManager::getInstance();
    game.startUp();
    if (!display.hasDisplay()) {
        game.shutDown();
        return 1; // nothing to show it on: start-up said why
    }
    dungeon::loadDungeonAssets();
    dungeon::setUpDungeon();
    dungeon::startDungeon(seed);
    game.run();
    game.shutDown();
    return tq::Replay::finish();
}
