#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/toolkit/Grid.h"

namespace tq::test {

// A map with about `walls` of its cells walls: true where open.
inline toolkit::Grid<bool> randomOpenMap(int width, int height, double walls, std::uint64_t seed) {
    Random random(seed);
    toolkit::Grid<bool> open(width, height, true);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            open.at(x, y) = !random.chance(walls);
        }
    }
    return open;
}

// A map drawn as text, '#' a wall.
inline toolkit::Grid<bool> drawnMap(const std::vector<std::string>& rows) {
    toolkit::Grid<bool> open(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < open.height(); ++y) {
        for (int x = 0; x < open.width(); ++x) {
            open.at(x, y) = rows[y][x] != '#';
        }
    }
    return open;
}

} // namespace tq::test
