#pragma once

#include <cstdint>
#include <vector>

#include "engine/toolkit/Grid.h"
#include "engine/toolkit/Steps.h"
#include "engine/types/Vector.h"

namespace tq::toolkit {

// The cheapest path between two cells by A*. Entering a cell costs its cost
// (times the diagonal cost for a diagonal step); a cost of 0 or less blocks
// the cell. Equal paths are chosen the same way on every run and platform, so
// a replayed game walks the same way. The search keeps its storage between
// calls.
class PathFinder {
public:
    PathFinder() = default;
    explicit PathFinder(Steps newSteps) : steps(newSteps) {}

    void setSteps(Steps newSteps) { steps = newSteps; }
    const Steps& getSteps() const { return steps; }

    // Writes to `out` the cells after `from` up to and including `to`
    // (nothing when they are the same cell). Returns 0, or -1 when there is
    // no path (out is then empty); an end off the map is logged.
    int findPath(const Grid<float>& cost, Vector from, Vector to, std::vector<Vector>& out);

    // Any cost function: cost(x, y) for 0 <= x < width, 0 <= y < height,
    // asked once per cell.
    template <class Cost>
    int findPath(int width, int height, Cost&& cost, Vector from, Vector to,
                 std::vector<Vector>& out) {
        costs.resize(width, height, 0.0f);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                costs.at(x, y) = static_cast<float>(cost(x, y));
            }
        }
        return findPath(costs, from, to, out);
    }

    // The cost of the last path found.
    float getPathCost() const { return pathCost; }

private:
    Steps steps;
    float pathCost = 0.0f;
    Grid<float> costs;
    std::vector<float> walked;
    std::vector<std::int32_t> cameFrom;
    detail::CellHeap open;
};

} // namespace tq::toolkit
