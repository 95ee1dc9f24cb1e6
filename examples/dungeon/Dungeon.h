#pragma once

#include <cstdint>
#include <string>

namespace dungeon {

class Crawl;

// The screen the program asks for before start-up: square cells suit walls
// and corridors, and 64 x 24 of them fit an 80 x 24 terminal.
inline constexpr int COLUMNS = 64;
inline constexpr int ROWS = 24;
inline constexpr int CELL_PIXELS = 20;
inline constexpr const char* TITLE = "The Dungeon";

// Registers the game's sounds; -1 when any is missing (logged, and the game
// runs on without it).
int loadDungeonAssets();

// Before start-up, for --tiles: asks the display to draw from the tile
// sheet (its tiles are the cell's 20 x 20 pixels). -1 when the sheet cannot
// be used. The next setUpDungeon turns the tiles on where the display draws
// them, and otherwise says in the log that the font draws.
int askForTiles(const std::string& sheet);

// After start-up: whole-cell collisions, a quiet log, the world sized to the
// screen, and held keys that repeat in the window as in a terminal.
void setUpDungeon();

// Asks the adventurer's name, then starts the crawl the seed names.
void startDungeon(std::uint32_t seed);

// Starts the crawl at once, without asking (tests, and a name given on the
// command line).
Crawl* startCrawl(std::uint32_t seed, const std::string& name);

} // namespace dungeon
