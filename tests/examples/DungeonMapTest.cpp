#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "DungeonMap.h"
#include "engine/world/ObjectList.h"

namespace {

using dungeon::DungeonMap;
using dungeon::Spot;
using dungeon::Thing;

struct MapCase {
    int width;
    int height;
    std::uint32_t seed;
    int level;
};

class DungeonMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(DungeonMapTest, ASeedMakesOneWellFormedLevel) {
    const MapCase c = GetParam();
    const DungeonMap map(c.width, c.height, c.seed, c.level);
    ASSERT_EQ(map.getWidth(), c.width);
    ASSERT_EQ(map.getHeight(), c.height);
    EXPECT_EQ(map.getRows(), DungeonMap(c.width, c.height, c.seed, c.level).getRows())
        << "the same seed, the same map";
    // Every third level is a cave: no rooms.
    EXPECT_EQ(map.getRooms().empty(), c.level % 3 == 0);

    // Rock all round the edge, so nothing walks off the map.
    for (int x = 0; x < c.width; ++x) {
        EXPECT_FALSE(map.isFloor(Spot{x, 0}));
        EXPECT_FALSE(map.isFloor(Spot{x, c.height - 1}));
    }
    for (int y = 0; y < c.height; ++y) {
        EXPECT_FALSE(map.isFloor(Spot{0, y}));
        EXPECT_FALSE(map.isFloor(Spot{c.width - 1, y}));
    }

    // Every floor cell, the stairs included, can be walked to from the start.
    ASSERT_TRUE(map.isFloor(map.getStart()));
    ASSERT_TRUE(map.isFloor(map.getStairs()));
    EXPECT_NE(map.getStart(), map.getStairs());
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (map.isFloor(Spot{x, y})) {
                EXPECT_GE(map.distance(map.getStart(), Spot{x, y}), 0) << x << "," << y;
            }
        }
    }

    // Things lie on the floor, one to a cell, never on the start or the stairs.
    std::set<std::pair<int, int>> taken{{map.getStart().x, map.getStart().y},
                                        {map.getStairs().x, map.getStairs().y}};
    int goblins = 0;
    int gold = 0;
    for (const dungeon::Placement& p : map.getPlacements()) {
        EXPECT_TRUE(map.isFloor(p.at));
        EXPECT_TRUE(taken.insert({p.at.x, p.at.y}).second) << p.at.x << "," << p.at.y;
        goblins += p.thing == Thing::GOBLIN ? 1 : 0;
        gold += p.thing == Thing::GOLD ? 1 : 0;
    }
    EXPECT_EQ(goblins, 1 + c.level);
    EXPECT_GE(gold, 3);

    // Walls are exactly the rock next to floor, and leave the world room.
    const std::vector<Spot> walls = map.getWalls();
    EXPECT_LT(walls.size() + map.getPlacements().size() + 10u,
              static_cast<std::size_t>(tq::MAX_OBJECTS));
    for (const Spot w : walls) {
        EXPECT_FALSE(map.isFloor(w));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DungeonMapTest,
                         ::testing::Values(MapCase{78, 23, 1, 1}, MapCase{78, 23, 7, 1},
                                           MapCase{78, 23, 42, 3}, MapCase{78, 23, 99991, 6},
                                           MapCase{64, 35, 5, 2}, MapCase{40, 15, 3, 1},
                                           MapCase{20, 8, 11, 1}));

TEST(DungeonMapSeeds, OtherSeedsMakeOtherMapsAndTinySizesAreRaised) {
    std::set<std::vector<std::string>> maps;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        maps.insert(DungeonMap(78, 23, seed).getRows());
    }
    EXPECT_EQ(maps.size(), 10u);
    const DungeonMap tiny(3, 2, 1);
    EXPECT_EQ(tiny.getWidth(), DungeonMap::MIN_WIDTH);
    EXPECT_EQ(tiny.getHeight(), DungeonMap::MIN_HEIGHT);
    EXPECT_TRUE(tiny.isFloor(tiny.getStart()));
}

TEST(DungeonMapSeeds, ASeedMakesTheSameLevelFromOneVersionToTheNext) {
    // A recorded crawl replays only if its seed still makes the same level:
    // the rock, the floor and what lies on it, as one FNV-1a digest.
    struct Golden {
        std::uint32_t seed;
        int level; // 3: a cave
        std::uint64_t digest;
    };
    const Golden golden[] = {{1, 1, 0x1090c16fa361d119ull},
                             {5, 1, 0x757a440222455714ull},
                             {31, 1, 0xd39c2562dfa13df3ull},
                             {4321, 1, 0x8b9404115a80bf47ull},
                             {31, 3, 0xb1c93459e82a275aull}};
    for (const Golden& g : golden) {
        const DungeonMap map(64, 22, g.seed, g.level);
        std::uint64_t h = 1469598103934665603ull;
        for (const std::string& row : map.getRows()) {
            for (const char c : row) {
                h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            }
        }
        for (const dungeon::Placement& p : map.getPlacements()) {
            h = (h ^ static_cast<std::uint64_t>(p.at.x * 64 + p.at.y +
                                                1000 * static_cast<int>(p.thing))) *
                1099511628211ull;
        }
        EXPECT_EQ(h, g.digest) << "seed " << g.seed << ", level " << g.level;
    }
}

TEST(DungeonMapPaths, StepsGoAlongRowsAndColumnsTheShortestWay) {
    const DungeonMap map(78, 23, 7);
    const Spot start = map.getStart();
    const Spot stairs = map.getStairs();
    // Walking step by step reaches the stairs in exactly the distance's steps.
    Spot here = start;
    const int steps = map.distance(start, stairs);
    ASSERT_GT(steps, 0);
    for (int i = 0; i < steps; ++i) {
        const Spot next = map.stepToward(here, stairs);
        EXPECT_EQ(std::abs(next.x - here.x) + std::abs(next.y - here.y), 1)
            << "one cell, no diagonal";
        EXPECT_TRUE(map.isFloor(next));
        here = next;
    }
    EXPECT_EQ(here, stairs);
    EXPECT_EQ(map.stepToward(stairs, stairs), stairs);
    // From rock, or towards rock, there is no way.
    EXPECT_EQ(map.stepToward(Spot{0, 0}, stairs), (Spot{0, 0}));
    EXPECT_EQ(map.stepToward(start, Spot{0, 0}), start);
    EXPECT_EQ(map.distance(start, Spot{0, 0}), -1);
}

} // namespace
