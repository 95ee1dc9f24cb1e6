#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/toolkit/Grid.h"

namespace dungeon {

// A cell of the map, by column and row.
struct Spot {
    int x = 0;
    int y = 0;
    bool operator==(const Spot& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Spot& o) const { return !(*this == o); }
};

// A rectangle of floor; x and y are its top-left floor cell.
struct Room {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Spot centre() const { return Spot{x + width / 2, y + height / 2}; }
    bool contains(Spot s) const {
        return s.x >= x && s.x < x + width && s.y >= y && s.y < y + height;
    }
};

// What the generator put on the floor besides the stairs.
enum class Thing { GOLD, POTION, GOBLIN };

struct Placement {
    Thing thing;
    Spot at;
};

// One level of the dungeon in whole cells: rock ('#') with rooms of floor
// ('.') joined by corridors (the toolkit's rooms on a BSP tree), or on every
// third level a cave (the toolkit's cellular automaton); the hero's start,
// the stairs down and what lies about. Everything follows from the seed, so a
// seed names a level; deeper levels hold more goblins. It knows nothing of
// the engine, so tests build and inspect maps without one.
class DungeonMap {
public:
    static constexpr char ROCK = '#';
    static constexpr char FLOOR = '.';
    static constexpr int MIN_WIDTH = 20;
    static constexpr int MIN_HEIGHT = 8;
    // In a cave, goblins start more steps than this from the hero.
    static constexpr int GOBLIN_ROOM = 10;

    // Sizes below the minimum are raised to it.
    DungeonMap(int width, int height, std::uint32_t seed, int level = 1);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    std::uint32_t getSeed() const { return seed; }
    // Rock outside the map.
    bool isFloor(Spot s) const;
    char at(Spot s) const;
    const std::vector<std::string>& getRows() const { return rows; }
    // True for floor: what light passes and feet walk on.
    const tq::toolkit::Grid<bool>& getWalkable() const { return walkable; }
    // None in a cave.
    const std::vector<Room>& getRooms() const { return rooms; }
    Spot getStart() const { return start; }
    Spot getStairs() const { return stairs; }
    const std::vector<Placement>& getPlacements() const { return placements; }
    // The rock that touches floor, corners included: the only walls anyone
    // can reach, so the only ones worth an object.
    std::vector<Spot> getWalls() const;
    // Steps along rows and columns from one floor cell to another, or -1
    // when no path joins them.
    int distance(Spot from, Spot to) const;
    // The next cell on a shortest path from `from` to `to`, one step along a
    // row or a column; `from` itself when no path joins them.
    Spot stepToward(Spot from, Spot to) const;

private:
    // Distances from `to` to every cell (-1: not reached).
    std::vector<int> distancesFrom(Spot to) const;

    int width;
    int height;
    std::uint32_t seed;
    std::vector<std::string> rows;
    tq::toolkit::Grid<bool> walkable;
    std::vector<Room> rooms;
    Spot start;
    Spot stairs;
    std::vector<Placement> placements;
};

} // namespace dungeon
