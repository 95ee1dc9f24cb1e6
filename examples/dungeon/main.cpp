// The Dungeon: a small crawl in whole cells. Arrow keys (or h, j, k, l) move
// the hero '@' one cell; walk into a goblin 'g' to fight it, over gold '$'
// and potions '!' to take them, onto the stairs '>' to go deeper. R plays
// again after death; Q or Escape quits. The first argument, when given, is
// the seed of the dungeon.
#include <cstdlib>
#include <ctime>

#include "Dungeon.h"
#include "engine/core/GameManager.h"

int main(int argc, char* argv[]) {
    const std::uint32_t seed = argc > 1
                                   ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10))
                                   : static_cast<std::uint32_t>(std::time(nullptr));
    tq::GameManager& game = tq::GameManager::getInstance();
    if (game.startUp() != 0) {
        return 1;
    }
    dungeon::loadDungeonAssets();
    dungeon::setUpDungeon();
    dungeon::startDungeon(seed);
    game.run();
    game.shutDown();
    return 0;
}
