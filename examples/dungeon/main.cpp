// The Dungeon: a small crawl in whole cells. Arrow keys (or h, j, k, l) move
// the hero '@' one cell; walk into a goblin 'g' to fight it, over gold '$'
// and potions '!' to take them, onto the stairs '>' to go deeper. R plays
// again after death; Q or Escape quits. --seed N names the dungeon; --record
// FILE keeps a game, --replay FILE [--fast] plays it back.
#include "Dungeon.h"
#include "engine/core/GameManager.h"
#include "engine/core/Random.h"
#include "engine/display/DisplayManager.h"
#include "engine/replay/Replay.h"

int main(int argc, char* argv[]) {
    if (tq::Replay::installFromCommandLine(argc, argv, "dungeon") != 0) {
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
