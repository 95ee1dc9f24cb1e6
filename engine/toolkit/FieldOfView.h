#pragma once

#include <cstdint>
#include <vector>

#include "engine/toolkit/Grid.h"
#include "engine/types/Vector.h"

namespace tq::toolkit {

// What can be seen from a cell: symmetric shadowcasting.
//
// A floor cell (one that lets light through) sees another exactly when the
// straight segment between their centres touches no wall, a wall standing for
// the diamond inscribed in its cell, and two walls touching at a corner
// closing the gap between them. The rule reads the same from either end, so
// a monster the player sees sees the player back; and no cell is seen through
// two diagonally touching walls. A wall is lit (when lightWalls is on) when
// some unblocked line of sight reaches it. The origin is always visible.
// Cells beyond the map count as walls.
//
// The radius is a circle: (dx² + dy² <= radius²); 0 or less means
// unlimited. The
// object keeps its work storage, so computing again for a map of the same
// size allocates nothing.
class FieldOfView {
public:
    // transparent: true where light passes. visible is resized to the map
    // and overwritten.
    void compute(const Grid<bool>& transparent, Vector origin, int radius, bool lightWalls,
                 Grid<bool>& visible);

    // Any transparency test: isTransparent(x, y) for 0 <= x < width,
    // 0 <= y < height.
    template <class IsTransparent>
    void compute(int width, int height, IsTransparent&& isTransparent, Vector origin, int radius,
                 bool lightWalls, Grid<bool>& visible);

private:
    // A slope is num / den, den > 0: column offset over depth. A row keeps
    // two sectors: the one open cells are seen in, and a wider one walls are
    // lit in, which ignores the corner closed between this row and the one
    // before it (so a room's corners are lit).
    struct Row {
        std::int64_t depth;
        std::int64_t wallStartNum, wallStartDen, wallEndNum, wallEndDen;
        std::int64_t startNum, startDen, endNum, endDen;
    };

    template <class IsTransparent>
    void scanQuadrant(int quadrant, int width, int height, IsTransparent& isTransparent,
                      int originX, int originY, std::int64_t radius, bool lightWalls,
                      Grid<bool>& visible);

    std::vector<Row> rows;
};

namespace detail {

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace detail

template <class IsTransparent>
void FieldOfView::compute(int width, int height, IsTransparent&& isTransparent, Vector origin,
                          int radius, bool lightWalls, Grid<bool>& visible) {
    visible.resize(width, height, false);
    const int originX = cellOf(origin.x);
    const int originY = cellOf(origin.y);
    if (!visible.inBounds(originX, originY)) {
        return;
    }
    visible.at(originX, originY) = true;
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        scanQuadrant(quadrant, width, height, isTransparent, originX, originY,
                     radius > 0 ? radius : 0, lightWalls, visible);
    }
}

template <class IsTransparent>
void FieldOfView::scanQuadrant(int quadrant, int width, int height, IsTransparent& isTransparent,
                               int originX, int originY, std::int64_t radius, bool lightWalls,
                               Grid<bool>& visible) {
    // Quadrant coordinates: depth away from the origin along one axis,
    // column across it. 0 north, 1 east, 2 south, 3 west: x and y as
    // multiples of column and depth.
    static const int axes[4][4] = {{1, 0, 0, -1}, {0, 1, 1, 0}, {1, 0, 0, 1}, {0, -1, 1, 0}};
    const std::int64_t xCol = axes[quadrant][0], xDepth = axes[quadrant][1];
    const std::int64_t yCol = axes[quadrant][2], yDepth = axes[quadrant][3];
    const auto toX = [&](std::int64_t depth, std::int64_t col) {
        return originX + col * xCol + depth * xDepth;
    };
    const auto toY = [&](std::int64_t depth, std::int64_t col) {
        return originY + col * yCol + depth * yDepth;
    };
    const auto isWall = [&](std::int64_t depth, std::int64_t col) {
        const std::int64_t x = toX(depth, col);
        const std::int64_t y = toY(depth, col);
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return true;
        }
        return !isTransparent(static_cast<int>(x), static_cast<int>(y));
    };
    const std::int64_t radius2 = radius * radius;
    const std::int64_t maxDepth = radius > 0 ? radius
                                             : ((quadrant == 0)   ? originY
                                                : (quadrant == 1) ? width - 1 - originX
                                                : (quadrant == 2) ? height - 1 - originY
                                                                  : originX);

    const auto less = [](std::int64_t an, std::int64_t ad, std::int64_t bn, std::int64_t bd) {
        return an * bd < bn * ad;
    };
    // The next row behind the open cells firstCol..lastCol of row `row`.
    const auto pushNext = [&](const Row& row, std::int64_t firstCol, std::int64_t lastCol) {
        const std::int64_t d = row.depth;
        Row next{d + 1, row.startNum, row.startDen, row.endNum, row.endDen, 0, 0, 0, 0};
        // Clipped to the run's edges (the origin's row is one open cell).
        if (d > 0 && less(next.wallStartNum, next.wallStartDen, 2 * firstCol - 1, 2 * d)) {
            next.wallStartNum = 2 * firstCol - 1;
            next.wallStartDen = 2 * d;
        }
        if (d > 0 && less(2 * lastCol + 1, 2 * d, next.wallEndNum, next.wallEndDen)) {
            next.wallEndNum = 2 * lastCol + 1;
            next.wallEndDen = 2 * d;
        }
        // A sector narrowed to one line that touches walls is closed.
        if (!less(next.wallStartNum, next.wallStartDen, next.wallEndNum, next.wallEndDen)) {
            return;
        }
        next.startNum = next.wallStartNum;
        next.startDen = next.wallStartDen;
        next.endNum = next.wallEndNum;
        next.endDen = next.wallEndDen;
        // A wall beside the run that touches, at a corner, a wall in the next
        // row closes the sector up to the line joining the two.
        if (firstCol <= 0 && isWall(d, firstCol - 1) && isWall(d + 1, firstCol) &&
            less(next.startNum, next.startDen, firstCol, d + 1)) {
            next.startNum = firstCol;
            next.startDen = d + 1;
        }
        if (lastCol >= 0 && isWall(d, lastCol + 1) && isWall(d + 1, lastCol) &&
            less(lastCol, d + 1, next.endNum, next.endDen)) {
            next.endNum = lastCol;
            next.endDen = d + 1;
        }
        rows.push_back(next);
    };

    // Whether a centre at col of the row lies in its sector. The edges the
    // quadrant starts with belong to it; every other edge touches a wall
    // (a wall's diamond is closed) and is left out.
    const auto inSector = [](const Row& row, std::int64_t col) {
        const std::int64_t d = row.depth;
        const bool afterStart = row.startNum == -row.startDen
                                    ? col * row.startDen >= d * row.startNum
                                    : col * row.startDen > d * row.startNum;
        const bool beforeEnd = row.endNum == row.endDen ? col * row.endDen <= d * row.endNum
                                                        : col * row.endDen < d * row.endNum;
        return afterStart && beforeEnd;
    };

    rows.clear();
    Row origin{0, -1, 1, 1, 1, -1, 1, 1, 1};
    pushNext(origin, 0, 0);
    while (!rows.empty()) {
        const Row row = rows.back();
        rows.pop_back();
        const std::int64_t d = row.depth;
        if (d > maxDepth) {
            continue;
        }
        // Columns whose centre line meets the sector: start rounded half up,
        // end rounded half down.
        const std::int64_t minCol =
            detail::floorDiv(2 * d * row.wallStartNum + row.wallStartDen, 2 * row.wallStartDen);
        const std::int64_t maxCol =
            -detail::floorDiv(row.wallEndDen - 2 * d * row.wallEndNum, 2 * row.wallEndDen);
        std::int64_t runStart = 0;
        bool inRun = false;
        for (std::int64_t col = minCol; col <= maxCol; ++col) {
            const bool wall = isWall(d, col);
            const std::int64_t x = toX(d, col);
            const std::int64_t y = toY(d, col);
            const bool inside = x >= 0 && y >= 0 && x < width && y < height &&
                                (radius2 == 0 || d * d + col * col <= radius2);
            if (inside) {
                if (wall) {
                    if (lightWalls) {
                        visible.at(static_cast<int>(x), static_cast<int>(y)) = true;
                    }
                } else if (inSector(row, col)) {
                    // Only a centre inside the sector: what makes it symmetric.
                    visible.at(static_cast<int>(x), static_cast<int>(y)) = true;
                }
            }
            if (wall && inRun) {
                pushNext(row, runStart, col - 1);
                inRun = false;
            } else if (!wall && !inRun) {
                runStart = col;
                inRun = true;
            }
        }
        if (inRun) {
            pushNext(row, runStart, maxCol);
        }
    }
}

} // namespace tq::toolkit
