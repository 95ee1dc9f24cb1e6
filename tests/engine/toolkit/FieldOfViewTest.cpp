#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/toolkit/FieldOfView.h"
#include "engine/toolkit/Line.h"
#include "tests/engine/toolkit/ToolkitMaps.h"

namespace tq::test {
namespace {

using toolkit::FieldOfView;
using toolkit::Grid;

struct Cell {
    long x, y;
};

// Whether the segment a-b touches the diamond inscribed in the cell w. The L1 distance along the
// segment is piecewise linear, so its least value is at an end or where x or y equals the centre's.
bool crossesDiamond(Cell a, Cell b, Cell w) {
    const long dx = b.x - a.x, dy = b.y - a.y;
    // t = p / q
    std::vector<std::pair<long, long>> ts{{0, 1}, {1, 1}};
    if (dx != 0) {
        ts.push_back(dx > 0 ? std::make_pair(w.x - a.x, dx) : std::make_pair(a.x - w.x, -dx));
    }
    if (dy != 0) {
        ts.push_back(dy > 0 ? std::make_pair(w.y - a.y, dy) : std::make_pair(a.y - w.y, -dy));
    }
    for (auto [p, q] : ts) {
        if (p < 0 || p > q) {
            continue;
        }
        const long distance =
            std::labs(a.x * q + p * dx - w.x * q) + std::labs(a.y * q + p * dy - w.y * q);
        if (2 * distance <= q) {
            return true;
        }
    }
    return false;
}

long orient(Cell a, Cell b, Cell c) {
    const long v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return (v > 0) - (v < 0);
}

bool segmentsMeet(Cell a, Cell b, Cell p, Cell q) {
    const long o1 = orient(a, b, p), o2 = orient(a, b, q), o3 = orient(p, q, a),
               o4 = orient(p, q, b);
    if (o1 != o2 && o3 != o4) {
        return true;
    }
    const auto on = [](Cell s, Cell e, Cell c) {
        return std::min(s.x, e.x) <= c.x && c.x <= std::max(s.x, e.x) &&
               std::min(s.y, e.y) <= c.y && c.y <= std::max(s.y, e.y);
    };
    return (o1 == 0 && on(a, b, p)) || (o2 == 0 && on(a, b, q)) || (o3 == 0 && on(p, q, a)) ||
           (o4 == 0 && on(p, q, b));
}

// The definition, by brute force: two open cells see each other when the
// segment between their centres touches no wall's diamond and crosses no
// line between two walls touching at a corner.
bool seesByGeometry(const Grid<bool>& open, Cell a, Cell b) {
    const auto wall = [&](long x, long y) {
        return !open.inBounds(int(x), int(y)) || !open.at(int(x), int(y));
    };
    for (long y = std::min(a.y, b.y) - 1; y <= std::max(a.y, b.y) + 1; ++y) {
        for (long x = std::min(a.x, b.x) - 1; x <= std::max(a.x, b.x) + 1; ++x) {
            if (!wall(x, y) || !open.inBounds(int(x), int(y))) {
                continue;
            }
            if (crossesDiamond(a, b, {x, y})) {
                return false;
            }
            for (long side : {-1L, 1L}) {
                if (open.inBounds(int(x + 1), int(y + side)) && wall(x + 1, y + side) &&
                    segmentsMeet(a, b, {x, y}, {x + 1, y + side})) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Whether the line from a to b runs over open cells only, never squeezing
// between two walls that touch at a corner. A line passing exactly halfway
// between two cells could have taken either, so it proves nothing.
bool clearLine(const Grid<bool>& open, Vector a, Vector b) {
    std::vector<Vector> cells;
    toolkit::line(a, b, cells);
    const long dx = long(b.x - a.x), dy = long(b.y - a.y);
    for (size_t k = 0; k < cells.size(); ++k) {
        const long cross = long(cells[k].x - a.x) * dy - long(cells[k].y - a.y) * dx;
        if (2 * std::labs(cross) == std::max(std::labs(dx), std::labs(dy))) {
            return false;
        }
        if (!open[cells[k]]) {
            return false;
        }
        if (k > 0 && cells[k].x != cells[k - 1].x && cells[k].y != cells[k - 1].y &&
            !open[Vector(cells[k].x, cells[k - 1].y)] &&
            !open[Vector(cells[k - 1].x, cells[k].y)]) {
            return false;
        }
    }
    return true;
}

// On random maps (a table of seeds and wall densities), from every open cell:
// open cells are seen exactly as the geometric definition says, and so
// symmetrically; a clear line (no wall, no corner squeezed) always means sight; the origin is seen;
// with light walls off no wall is lit and the open cells are unchanged; a radius keeps exactly the
// unlimited view's cells inside its circle.
TEST(FieldOfView, RandomMapsMatchTheDefinition) {
    struct Case {
        std::uint64_t seed;
        double walls;
        int radius;
    };
    const Case cases[] = {{1, 0.3, 5}, {2, 0.3, 7},  {3, 0.2, 4},  {4, 0.4, 6},
                          {5, 0.1, 9}, {6, 0.25, 3}, {7, 0.35, 1}, {8, 0.3, 12}};
    const int width = 19, height = 14;
    FieldOfView fov;
    Grid<bool> lit, dark, near;
    for (const Case& c : cases) {
        const Grid<bool> open = randomOpenMap(width, height, c.walls, c.seed);
        std::vector<Grid<bool>> seen(width * height);
        for (int oy = 0; oy < height; ++oy) {
            for (int ox = 0; ox < width; ++ox) {
                if (!open.at(ox, oy)) {
                    continue;
                }
                const Vector origin(ox, oy);
                fov.compute(open, origin, 0, true, lit);
                fov.compute(open, origin, 0, false, dark);
                fov.compute(open, origin, c.radius, true, near);
                ASSERT_TRUE(lit.at(ox, oy));
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const auto where = ::testing::Message() << "seed " << c.seed << " from "
                                                                << origin << " to " << Vector(x, y);
                        const long d2 = long(x - ox) * (x - ox) + long(y - oy) * (y - oy);
                        ASSERT_EQ(near.at(x, y), lit.at(x, y) && d2 <= long(c.radius) * c.radius)
                            << where;
                        if (!open.at(x, y)) {
                            ASSERT_FALSE(dark.at(x, y)) << where;
                            continue;
                        }
                        ASSERT_EQ(dark.at(x, y), lit.at(x, y)) << where;
                        ASSERT_EQ(lit.at(x, y), seesByGeometry(open, {ox, oy}, {x, y})) << where;
                        if (clearLine(open, origin, Vector(x, y))) {
                            ASSERT_TRUE(lit.at(x, y)) << where;
                        }
                    }
                }
                seen[oy * width + ox] = lit;
            }
        }
        for (int a = 0; a < width * height; ++a) {
            for (int b = 0; b < width * height; ++b) {
                if (seen[a].width() > 0 && seen[b].width() > 0) {
                    ASSERT_EQ(seen[a].at(b % width, b / width), seen[b].at(a % width, a / width))
                        << "seed " << c.seed << " cells " << a << " and " << b;
                }
            }
        }
    }
}

std::vector<std::string> drawn(const Grid<bool>& open, const Grid<bool>& visible) {
    std::vector<std::string> rows;
    for (int y = 0; y < open.height(); ++y) {
        std::string row;
        for (int x = 0; x < open.width(); ++x) {
            row += !visible.at(x, y) ? ' ' : open.at(x, y) ? '.' : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

// Small maps drawn out: '@' the origin; the expected view shows lit walls as
// '#', seen floor as '.', and unseen cells blank.
TEST(FieldOfView, DrawnCases) {
    struct Case {
        const char* name;
        std::vector<std::string> map;
        int radius;
        std::vector<std::string> view;
    };
    const Case cases[] = {
        {"a room's walls are all lit, corners included",
         {"#####", "#...#", "#.@.#", "#####"},
         0,
         {"#####", "#...#", "#...#", "#####"}},
        {"no sight between two walls touching at a corner",
         {".....", ".@#..", ".#...", "....."},
         0,
         {"...  ", "..#  ", ".#   ", "     "}},
        {"a pillar casts a shadow; a sight line touching it is blocked",
         {"..........", "@...#.....", ".........."},
         0,
         {"........  ", "....#     ", "........  "}},
        {"a radius is a circle",
         {".......", ".......", ".......", "...@...", ".......", ".......", "......."},
         2,
         {"       ", "   .   ", "  ...  ", " ..... ", "  ...  ", "   .   ", "       "}},
    };
    FieldOfView fov;
    Grid<bool> visible;
    for (const Case& c : cases) {
        const Grid<bool> open = drawnMap(c.map);
        Vector origin;
        for (int y = 0; y < open.height(); ++y) {
            const auto at = c.map[y].find('@');
            if (at != std::string::npos) {
                origin = Vector(float(at), float(y));
            }
        }
        fov.compute(open, origin, c.radius, true, visible);
        EXPECT_EQ(drawn(open, visible), c.view) << c.name;
    }
}

// An origin off the map sees nothing; the visibility grid still takes the
// map's size. A transparency callback gives the same view as a grid.
TEST(FieldOfView, OriginOffTheMapAndCallbackInput) {
    const Grid<bool> open = randomOpenMap(12, 9, 0.3, 5);
    FieldOfView fov;
    Grid<bool> visible(3, 3, true);
    for (const Vector origin : {Vector(-1, 0), Vector(12, 3), Vector(4, 9)}) {
        fov.compute(open, origin, 0, true, visible);
        EXPECT_EQ(visible, Grid<bool>(12, 9, false)) << origin;
    }
    Grid<bool> fromCallback;
    fov.compute(open, Vector(6, 4), 4, true, visible);
    fov.compute(
        12, 9, [&](int x, int y) { return bool(open.at(x, y)); }, Vector(6, 4), 4, true,
        fromCallback);
    EXPECT_EQ(fromCallback, visible);
}

} // namespace
} // namespace tq::test
