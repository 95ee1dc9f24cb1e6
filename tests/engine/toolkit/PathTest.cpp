#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "engine/toolkit/DijkstraMap.h"
#include "engine/toolkit/PathFinder.h"
#include "tests/engine/toolkit/ToolkitMaps.h"

namespace tq::test {
namespace {

using toolkit::DijkstraMap;
using toolkit::Grid;
using toolkit::PathFinder;
using toolkit::Steps;

// Costs 1 to 3, about a quarter blocked (0). Whole numbers and a diagonal
// cost of 1 or 1.5 keep every sum exact, so costs compare with ==.
Grid<float> randomCosts(int width, int height, std::uint64_t seed) {
    Random random(seed);
    Grid<float> cost(width, height);
    for (float& c : cost.data()) {
        c = random.chance(0.25) ? 0.0f : static_cast<float>(random.nextInt(1, 3));
    }
    return cost;
}

bool blocked(const Grid<float>& cost, int x, int y) {
    return !cost.inBounds(x, y) || cost.at(x, y) <= 0.0f;
}

// The cost of one step, or -1 when the step is not allowed.
float stepCost(const Grid<float>& cost, const Steps& steps, Vector a, Vector b) {
    const int ax = int(a.x), ay = int(a.y), bx = int(b.x), by = int(b.y);
    const int dx = std::abs(bx - ax), dy = std::abs(by - ay);
    if (blocked(cost, bx, by) || dx > 1 || dy > 1 || dx + dy == 0) {
        return -1;
    }
    if (dx + dy == 2) {
        if (!steps.diagonals || (blocked(cost, bx, ay) && blocked(cost, ax, by))) {
            return -1;
        }
        return cost.at(bx, by) * steps.diagonalCost;
    }
    return cost.at(bx, by);
}

// The distances by brute force: relax every open cell against its
// neighbours until nothing changes. A cell's value is what walking from it
// to a goal costs: the cells entered on the way.
Grid<float> bruteDistances(const Grid<float>& cost, const Steps& steps,
                           const std::vector<Vector>& goals) {
    Grid<float> d(cost.width(), cost.height(), DijkstraMap::unreachable);
    for (const Vector& g : goals) {
        d[g] = 0;
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y < cost.height(); ++y) {
            for (int x = 0; x < cost.width(); ++x) {
                if (blocked(cost, x, y)) {
                    continue;
                }
                for (int ny = y - 1; ny <= y + 1; ++ny) {
                    for (int nx = x - 1; nx <= x + 1; ++nx) {
                        const float step = stepCost(cost, steps, Vector(x, y), Vector(nx, ny));
                        if (step > 0 && cost.inBounds(nx, ny) && d.at(nx, ny) + step < d.at(x, y)) {
                            d.at(x, y) = d.at(nx, ny) + step;
                            changed = true;
                        }
                    }
                }
            }
        }
    }
    return d;
}

const Steps stepKinds[] = {{false, 1.0f}, {true, 1.0f}, {true, 1.5f}};

// On random maps, for each kind of step: the Dijkstra map equals a brute-force
// search for several goals at once; A* between random cells finds a path
// exactly when the map says one exists, of the map's cost, made of allowed
// steps whose costs add up to it; walking downhill reaches a goal at the
// cost the map promised.
TEST(Paths, RandomMapsAgreeWithBruteForce) {
    const std::uint64_t seeds[] = {1, 2, 3, 4, 5, 6};
    PathFinder finder;
    DijkstraMap map;
    std::vector<Vector> path;
    for (const std::uint64_t seed : seeds) {
        for (const Steps& steps : stepKinds) {
            const Grid<float> cost = randomCosts(14, 10, seed);
            Random random(seed * 100);
            std::vector<Vector> goals;
            while (goals.size() < 3) {
                const Vector goal(random.nextInt(0, 13), random.nextInt(0, 9));
                if (cost[goal] > 0) {
                    goals.push_back(goal);
                }
            }
            const auto where = ::testing::Message()
                               << "seed " << seed << " diagonals " << steps.diagonals << " at "
                               << steps.diagonalCost;
            map.setSteps(steps);
            map.compute(cost, goals);
            ASSERT_EQ(map.getDistances(), bruteDistances(cost, steps, goals)) << where;

            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 14; ++x) {
                    Vector at(x, y);
                    const float promised = map.distanceAt(at);
                    float walked = 0;
                    for (int n = 0; n < 14 * 10 && map.distanceAt(at) > 0; ++n) {
                        const Vector next = map.stepDownhill(at);
                        if (next == at) {
                            break;
                        }
                        walked += stepCost(cost, steps, at, next);
                        at = next;
                    }
                    if (promised != DijkstraMap::unreachable) {
                        ASSERT_EQ(map.distanceAt(at), 0.0f) << where << " from " << Vector(x, y);
                        ASSERT_EQ(walked, promised) << where << " from " << Vector(x, y);
                    }
                }
            }

            finder.setSteps(steps);
            for (int i = 0; i < 40; ++i) {
                const Vector from(random.nextInt(0, 13), random.nextInt(0, 9));
                const Vector to(random.nextInt(0, 13), random.nextInt(0, 9));
                if (cost[from] <= 0 || cost[to] <= 0) {
                    continue;
                }
                map.compute(cost, {to});
                const float best = map.distanceAt(from);
                const int found = finder.findPath(cost, from, to, path);
                ASSERT_EQ(found == 0, best != DijkstraMap::unreachable) << where << from << to;
                if (found != 0) {
                    ASSERT_TRUE(path.empty());
                    continue;
                }
                ASSERT_EQ(finder.getPathCost(), best) << where << from << to;
                float total = 0;
                Vector at = from;
                for (const Vector& next : path) {
                    const float step = stepCost(cost, steps, at, next);
                    ASSERT_GT(step, 0) << where << " step " << at << " to " << next;
                    total += step;
                    at = next;
                }
                ASSERT_EQ(at, to);
                ASSERT_EQ(total, best) << where << from << to;
            }
        }
    }
}

// A flee map leads away: walking it downhill ends, and ends no nearer the
// goals than it started.
TEST(Paths, FleeMapsLeadAway) {
    for (const std::uint64_t seed : {11u, 12u, 13u}) {
        const Grid<float> cost = randomCosts(16, 12, seed);
        DijkstraMap map(Steps{true, 1.5f});
        map.compute(cost, {Vector(8, 6), Vector(2, 2)});
        const Grid<float> toGoals = map.getDistances();
        map.makeFleeMap(-1.2f);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (toGoals.at(x, y) == DijkstraMap::unreachable) {
                    ASSERT_EQ(map.getDistances().at(x, y), DijkstraMap::unreachable);
                    continue;
                }
                Vector at(x, y);
                int n = 0;
                for (Vector next = map.stepDownhill(at); next != at; next = map.stepDownhill(at)) {
                    ASSERT_LT(map.distanceAt(next), map.distanceAt(at));
                    at = next;
                    ASSERT_LT(++n, 16 * 12);
                }
                ASSERT_GE(toGoals[at], toGoals.at(x, y))
                    << "seed " << seed << " from " << x << "," << y << " to " << at;
            }
        }
    }
    // In a corridor the one way away is to its far end.
    const Grid<bool> open = drawnMap({"##########", "#........#", "##########"});
    DijkstraMap corridor(Steps{false, 1.0f});
    corridor.compute(10, 3, [&](int x, int y) { return open.at(x, y) ? 1 : 0; }, {Vector(3, 1)});
    corridor.makeFleeMap(-1.2f);
    EXPECT_EQ(corridor.stepDownhill(Vector(4, 1)), Vector(5, 1));
    EXPECT_EQ(corridor.stepDownhill(Vector(2, 1)), Vector(1, 1));
    EXPECT_EQ(corridor.stepDownhill(Vector(8, 1)), Vector(8, 1));
}

// Among equal paths the same one is chosen every time: a replay walks the
// way the recording did.
TEST(Paths, EqualPathsBreakTheSameWay) {
    const Grid<float> cost(6, 4, 1.0f);
    PathFinder finder(Steps{false, 1.0f});
    std::vector<Vector> path;
    ASSERT_EQ(finder.findPath(cost, Vector(0, 0), Vector(3, 2), path), 0);
    EXPECT_EQ(path, (std::vector<Vector>{{1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));
    finder.setSteps(Steps{});
    ASSERT_EQ(finder.findPath(cost, Vector(0, 0), Vector(5, 2), path), 0);
    EXPECT_EQ(path, (std::vector<Vector>{{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
}

// Ends off the map, a blocked goal, no way through, a diagonal squeeze, and
// the same cell.
TEST(Paths, NoPathCases) {
    const Grid<bool> open = drawnMap({"..#..", ".#...", "#####", "....."});
    const auto cost = [&](int x, int y) { return open.at(x, y) ? 1.0f : 0.0f; };
    PathFinder finder;
    std::vector<Vector> path{{7, 7}};
    struct Case {
        Vector from, to;
        int result;
        size_t length;
    };
    const Case cases[] = {
        {{0, 0}, {-1, 0}, -1, 0}, {{9, 9}, {0, 0}, -1, 0}, {{0, 0}, {2, 0}, -1, 0},
        {{0, 0}, {0, 3}, -1, 0},  {{0, 0}, {3, 0}, -1, 0}, {{4, 1}, {4, 1}, 0, 0},
        {{3, 0}, {2, 1}, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finder.findPath(5, 4, cost, c.from, c.to, path), c.result) << c.from << c.to;
        EXPECT_EQ(path.size(), c.length) << c.from << c.to;
    }
}

} // namespace
} // namespace tq::test
