/*
 * Searches a cost grid from one cell to another with A*, always taking the open cell whose walked
 * cost plus estimated remainder is smallest. walked and cameFrom are indexed by y * width + x and
 * refilled for each search, while the heap hands out cells in a fixed order. Once the goal comes
 * out, the route is read backwards through cameFrom and reversed into the caller's vector.
 */
#include "engine/toolkit/PathFinder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/core/LogManager.h"

namespace tq::toolkit {

int PathFinder::findPath(const Grid<float>& cost, Vector from, Vector to,
                         std::vector<Vector>& out) {
    // Cleared before any return, so a failed search leaves an empty path and a cost of 0, not
    // those of the search before.
    out.clear();
    pathCost = 0.0f;
    const int width = cost.width();
    const int startX = cellOf(from.x), startY = cellOf(from.y);
    const int goalX = cellOf(to.x), goalY = cellOf(to.y);
    // Must come before any indexing: the raw cost array below is read without bounds checks.
    if (!cost.inBounds(startX, startY) || !cost.inBounds(goalX, goalY)) {
        LogManager::getInstance().writeLog(
            "PathFinder: no path from (%d, %d) to (%d, %d): an end is off the %d x %d map.", startX,
            startY, goalX, goalY, width, cost.height());
        return -1;
    }
    const float* costs = cost.data().data();
    const std::int32_t start = startY * width + startX;
    const std::int32_t goal = goalY * width + goalX;
    if (start == goal) {
        return 0;
    }
    // Only the goal is tested. The start's own cost is never read as a step, so a walker standing
    // on a blocked cell can still leave it.
    if (costs[goal] <= 0.0f) {
        return -1;
    }

    const std::size_t count = cost.data().size();
    constexpr float never = std::numeric_limits<float>::infinity();
    walked.assign(count, never);
    cameFrom.assign(count, -1);
    // The heuristic is the cheapest conceivable way: every cell at the
    // lowest cost on the map, each axis crossed at the cheaper of its
    // step kinds. Never too high, so the path found is a cheapest one.
    float lowest = never;
    for (std::size_t i = 0; i < count; ++i) {
        if (costs[i] > 0.0f && costs[i] < lowest) {
            lowest = costs[i];
        }
    }
    const bool diagonals = steps.diagonals && steps.diagonalCost > 0.0f;
    const float diagonal = steps.diagonalCost;
    // With a diagonal cost of 1.41421356, a goal 5 columns and 2 rows away is 2 diagonal and 3
    // straight steps, about 5.83 times the lowest cost. At a diagonal cost of 3, two straight
    // steps are cheaper, hence the cap of 2.
    const float bothAxes = diagonals ? std::min(diagonal, 2.0f) : 2.0f;
    // When a diagonal costs less than 1, zigzagging along a single axis beats straight steps, so
    // the estimate must allow for it.
    const float oneAxis = diagonals ? std::min(diagonal, 1.0f) : 1.0f;
    const auto estimate = [&](int x, int y) {
        const int dx = std::abs(x - goalX), dy = std::abs(y - goalY);
        const int both = std::min(dx, dy);
        const int one = std::max(dx, dy) - both;
        return lowest * (static_cast<float>(both) * bothAxes + static_cast<float>(one) * oneAxis);
    };

    const int height = cost.height();
    const int directions = diagonals ? 8 : 4;
    open.clear();
    walked[start] = 0.0f;
    open.push(estimate(startX, startY), 0.0f, start);
    while (!open.empty()) {
        const detail::CellHeap::Entry entry = open.pop();
        const std::int32_t cell = entry.cell;
        const float so = walked[cell];
        // The heap cannot lower an entry in place; an improved cell is pushed again. An entry
        // whose tie no longer equals walked is outdated. The exact float comparison works because
        // both were stored from the same total.
        if (entry.tie != so) {
            continue; // a cheaper way here came out first
        }
        if (cell == goal) {
            break;
        }
        const int x = cell % width, y = cell / width;
        for (int k = 0; k < directions; ++k) {
            const int nx = x + detail::stepX[k], ny = y + detail::stepY[k];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                continue;
            }
            const std::int32_t next = ny * width + nx;
            const float enter = costs[next];
            if (enter <= 0.0f) {
                continue;
            }
            float step = enter;
            // Relies on the step tables listing the four diagonals last. One open side cell is
            // enough to pass a corner; two blocked ones stop the step.
            if (k >= 4) {
                if (costs[y * width + nx] <= 0.0f && costs[ny * width + x] <= 0.0f) {
                    continue;
                }
                step = enter * diagonal;
            }
            const float total = so + step;
            // Strictly less, so among equal ways the first one found stays.
            if (total < walked[next]) {
                walked[next] = total;
                cameFrom[next] = cell;
                open.push(total + estimate(nx, ny), total, next);
            }
        }
    }
    if (walked[goal] == never) {
        return -1;
    }
    pathCost = walked[goal];
    // The start is left out of the path. In a map 10 wide, cell 23 becomes (3, 2).
    for (std::int32_t cell = goal; cell != start; cell = cameFrom[cell]) {
        out.emplace_back(static_cast<float>(cell % width), static_cast<float>(cell / width));
    }
    std::reverse(out.begin(), out.end());
    return 0;
}

} // namespace tq::toolkit
