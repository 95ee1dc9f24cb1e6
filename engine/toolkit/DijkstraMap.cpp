/*
 * Spreads walking costs outwards from a set of goals with Dijkstra's algorithm and then picks
 * single steps from the result. Computing a map and turning it into a flee map both seed the
 * shared heap `open` and hand over to relaxAll, which lowers `distances` until the heap is empty.
 * stepDownhill only reads `distances` and `costs`, so a map has to be computed first.
 */
#include "engine/toolkit/DijkstraMap.h"

#include "engine/core/LogManager.h"

namespace tq::toolkit {

void DijkstraMap::compute(const Grid<float>& cost, const std::vector<Vector>& goals) {
    costs = cost; // reuses the storage of a map of the same size
    search(goals);
}

void DijkstraMap::search(const std::vector<Vector>& goals) {
    distances.resize(costs.width(), costs.height(), unreachable);
    open.clear();
    for (const Vector& goal : goals) {
        if (!distances.inBounds(goal)) {
            LogManager::getInstance().writeLog(
                "DijkstraMap: goal (%d, %d) is off the %d x %d map and left out.", cellOf(goal.x),
                cellOf(goal.y), costs.width(), costs.height());
            continue;
        }
        // Goals sharing a cell are queued once: (2.1, 3.0) and (2.9, 3.0) both fall in cell (2,
        // 3), and the second finds 0 there.
        if (distances[goal] != 0.0f) {
            distances[goal] = 0.0f;
            open.add(0.0f, 0.0f, cellOf(goal.y) * costs.width() + cellOf(goal.x));
        }
    }
    open.build();
    relaxAll();
}

// Works on the values of an earlier compute. With a factor of -1.2, neighbours at 10 and 9 become
// -12 and -10.8; at cost 1 the first then offers the second -11, which replaces -10.8.
void DijkstraMap::makeFleeMap(float factor) {
    open.clear();
    std::vector<float>& values = distances.data();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Unreachable cells stay out: infinity times a negative factor would be the lowest value
        // of all and draw every walker.
        if (values[i] != unreachable) {
            values[i] *= factor;
            open.add(values[i], 0.0f, static_cast<std::int32_t>(i));
        }
    }
    open.build();
    relaxAll();
}

// Dijkstra from every cell in the heap at its value.
void DijkstraMap::relaxAll() {
    const int width = costs.width(), height = costs.height();
    const float* cost = costs.data().data();
    float* value = distances.data().data();
    // A diagonal cost of 0 or less turns diagonals off, since relaxAll relies on every step
    // raising the total.
    const bool diagonals = steps.diagonals && steps.diagonalCost > 0.0f;
    const float diagonal = steps.diagonalCost;
    while (!open.empty()) {
        const detail::CellHeap::Entry entry = open.pop();
        const std::int32_t cell = entry.cell;
        const float so = value[cell];
        // A cell is pushed again each time its value drops, so older entries remain in the heap.
        // Exact comparison works because key and value were stored from the same float.
        if (entry.key != so) {
            continue; // a cheaper way here came out first
        }
        // Walking from a neighbour into this cell costs the cell's cost; a
        // goal on a blocked cell is reached by standing next to it, one step.
        const float enter = cost[cell] > 0.0f ? cost[cell] : 1.0f;
        const int x = cell % width, y = cell / width;
        // Cells are flat indices, so without these tests cell + 1 in the last column would land on
        // the next row.
        const bool up = y > 0, right = x < width - 1, down = y<height - 1, left = x> 0;
        const auto relax = [&](std::int32_t next, float total) {
            if (cost[next] > 0.0f && total < value[next]) {
                value[next] = total;
                open.push(total, 0.0f, next);
            }
        };
        const float straight = so + enter;
        if (up) {
            relax(cell - width, straight);
        }
        if (right) {
            relax(cell + 1, straight);
        }
        if (down) {
            relax(cell + width, straight);
        }
        if (left) {
            relax(cell - 1, straight);
        }
        if (!diagonals) {
            continue;
        }
        // A diagonal step needs one of the two cells beside it open.
        const bool northOpen = up && cost[cell - width] > 0.0f;
        const bool eastOpen = right && cost[cell + 1] > 0.0f;
        const bool southOpen = down && cost[cell + width] > 0.0f;
        const bool westOpen = left && cost[cell - 1] > 0.0f;
        // With a value of 3, an entry cost of 2 and a diagonal cost of 1.5, straight neighbours
        // are offered 5 and diagonal ones 6.
        const float slanted = so + enter * diagonal;
        if (up && right && (northOpen || eastOpen)) {
            relax(cell - width + 1, slanted);
        }
        if (down && right && (southOpen || eastOpen)) {
            relax(cell + width + 1, slanted);
        }
        if (down && left && (southOpen || westOpen)) {
            relax(cell + width - 1, slanted);
        }
        if (up && left && (northOpen || westOpen)) {
            relax(cell - width - 1, slanted);
        }
    }
}

Vector DijkstraMap::stepDownhill(Vector from) const {
    const int x = cellOf(from.x), y = cellOf(from.y);
    if (!distances.inBounds(x, y)) {
        return from;
    }
    const bool diagonals = steps.diagonals && steps.diagonalCost > 0.0f;
    const auto blocked = [&](int cx, int cy) {
        return !costs.inBounds(cx, cy) || costs.at(cx, cy) <= 0.0f;
    };
    // The step that costs least with the walk left after it, among those
    // that lead lower.
    const float here = distances.at(x, y);
    float best = unreachable;
    int bestX = x, bestY = y;
    for (int k = 0; k < (diagonals ? 8 : 4); ++k) {
        const int nx = x + detail::stepX[k], ny = y + detail::stepY[k];
        // Mirrors the rules in relaxAll: a diagonal is refused only when both cells beside it are
        // blocked.
        if (blocked(nx, ny) || (k >= 4 && blocked(nx, y) && blocked(x, ny))) {
            continue;
        }
        const float there = distances.at(nx, ny);
        if (!(there < here)) {
            continue;
        }
        // The lowest neighbour need not win: value 2 behind cost 5 totals 7, while value 3 behind
        // cost 1 totals 4 and is taken.
        const float step = k >= 4 ? costs.at(nx, ny) * steps.diagonalCost : costs.at(nx, ny);
        const float total = step + there;
        if (total < best) {
            best = total;
            bestX = nx;
            bestY = ny;
        }
    }
    // Staying put hands back the position with its fraction intact; a step gives whole cell
    // coordinates.
    if (bestX == x && bestY == y) {
        return from;
    }
    return Vector(static_cast<float>(bestX), static_cast<float>(bestY));
}

} // namespace tq::toolkit
