#pragma once

#include <cstdint>
#include <string>

namespace dungeon {

class Crawl;

// Registers the game's sounds; -1 when any is missing (logged, and the game
// runs on without it).
int loadDungeonAssets();

// After start-up: whole-cell collisions, a quiet log, the world sized to the
// screen, and held keys that repeat in the window as in a terminal.
void setUpDungeon();

// Asks the adventurer's name, then starts the crawl the seed names.
void startDungeon(std::uint32_t seed);

// Starts the crawl at once, without asking (tests, and a name given on the
// command line).
Crawl* startCrawl(std::uint32_t seed, const std::string& name);

} // namespace dungeon
