/*
 * Checks the map generators in two ways: by rules that every generated map must meet, and by
 * recorded digests that pin the exact cells for five seeds. The seeded tests make a new Random for
 * each generation, since one that has already been drawn from would give another map, and they use
 * Regions to judge whether the floor hangs together. The region tests work on small maps written
 * as text and read by parse(), so their counts can be worked out by hand. The last test covers
 * sizes with no space for floor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/toolkit/Bsp.h"
#include "engine/toolkit/Caves.h"
#include "engine/toolkit/Grid.h"
#include "engine/toolkit/Regions.h"
#include "engine/toolkit/Rooms.h"

namespace tq::toolkit {
namespace {

// FNV-1a over the cells: one number that changes with any cell.
std::uint64_t digest(const Grid<bool>& map) {
    // The start value is not zero, so walls at the front of the map still alter the result; from 0
    // they would leave it at 0. The product wraps modulo 2^64. Width and height are not part of
    // the digest, and changing either constant invalidates the recorded values.
    std::uint64_t h = 1469598103934665603ull;
    for (const bool floor : map.data()) {
        h = (h ^ (floor ? 1u : 0u)) * 1099511628211ull;
    }
    return h;
}

// '.' floor, '#' wall.
Grid<bool> parse(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be a row and no later one may be shorter.
    Grid<bool> map(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), false);
    for (int y = 0; y < map.height(); ++y) {
        for (int x = 0; x < map.width(); ++x) {
            map.at(x, y) = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '.';
        }
    }
    return map;
}

void expectSolidRing(const Grid<bool>& map) {
    for (int x = 0; x < map.width(); ++x) {
        EXPECT_FALSE(map.at(x, 0));
        EXPECT_FALSE(map.at(x, map.height() - 1));
    }
    for (int y = 0; y < map.height(); ++y) {
        EXPECT_FALSE(map.at(0, y));
        EXPECT_FALSE(map.at(map.width() - 1, y));
    }
}

struct MapCase {
    int width;
    int height;
    std::uint64_t seed;
    std::uint64_t rooms; // the digest of the rooms-and-corridors map
    std::uint64_t caves; // of the caves, the largest region kept
    // of the caves with their regions joined by tunnels
    std::uint64_t tunnelled;
};

class GeneratedMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(GeneratedMapTest, BspLeavesTileTheAreaWithinTheLimits) {
    const MapCase c = GetParam();
    Random random(c.seed);
    Bsp bsp;
    const Bsp::Settings settings{9, 5, 5};
    // The area starts at (3, 2), not at the origin, so leaves that ignored its corner would fall
    // outside it or leave gaps.
    const Rect area{3, 2, c.width, c.height};
    bsp.split(area, settings, random);
    Grid<int> cover(c.width, c.height, 0);
    int leaves = 0;
    for (const int leaf : bsp.getLeaves()) {
        const Bsp::Node& node = bsp.getNodes()[static_cast<std::size_t>(leaf)];
        EXPECT_GE(node.area.width, settings.minWidth);
        EXPECT_GE(node.area.height, settings.minHeight);
        EXPECT_LE(node.depth, settings.maxDepth);
        for (int y = node.area.y; y < node.area.bottom(); ++y) {
            for (int x = node.area.x; x < node.area.right(); ++x) {
                // This has to stop the test, because the next line would otherwise index outside
                // the grid. Area cell (3, 2) maps to cover cell (0, 0).
                ASSERT_TRUE(area.contains(x, y));
                ++cover.at(x - area.x, y - area.y);
            }
        }
        ++leaves;
    }
    EXPECT_GT(leaves, 1);
    // A 0 would be a gap between leaves, a 2 an overlap.
    for (const int n : cover.data()) {
        ASSERT_EQ(n, 1) << "every cell in exactly one leaf";
    }
}

TEST_P(GeneratedMapTest, RoomsLieApartInsideTheMapAndCorridorsJoinThemAll) {
    const MapCase c = GetParam();
    Random random(c.seed);
    Rooms rooms;
    Grid<bool> map;
    rooms.generate(c.width, c.height, Rooms::Settings{}, random, map);
    ASSERT_EQ(map.width(), c.width);
    ASSERT_EQ(map.height(), c.height);
    EXPECT_EQ(digest(map), c.rooms);
    expectSolidRing(map);
    const std::vector<Rect>& all = rooms.getRooms();
    ASSERT_GE(all.size(), 2u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Rect& r = all[i];
        EXPECT_GE(r.x, 1);
        EXPECT_GE(r.y, 1);
        // right() and bottom() are one past the last cell: at width 80, right() is at most 79, so
        // the last floor column is 78 and column 79 stays wall.
        EXPECT_LE(r.right(), c.width - 1);
        EXPECT_LE(r.bottom(), c.height - 1);
        EXPECT_GE(r.width, Rooms::Settings{}.minRoomWidth);
        EXPECT_GE(r.height, Rooms::Settings{}.minRoomHeight);
        for (int y = r.y; y < r.bottom(); ++y) {
            for (int x = r.x; x < r.right(); ++x) {
                ASSERT_TRUE(map.at(x, y));
            }
        }
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            // Grown by a cell, they still do not meet: wall always between.
            const Rect grown{r.x - 1, r.y - 1, r.width + 2, r.height + 2};
            // A room over columns 5 to 8 grows to 4 to 9, so a room beside it can start at column
            // 10 at the earliest.
            EXPECT_FALSE(grown.intersects(all[j])) << i << " and " << j;
        }
    }
    Regions regions;
    EXPECT_TRUE(regions.isConnected(map));

    Random again(c.seed);
    Grid<bool> same;
    Rooms().generate(c.width, c.height, Rooms::Settings{}, again, same);
    EXPECT_EQ(same, map) << "the same seed, the same map";
}

TEST_P(GeneratedMapTest, CavesAreOnePieceKeptOrTunnelled) {
    const MapCase c = GetParam();
    Caves caves;
    Regions regions;
    Grid<bool> map;
    Caves::Settings settings;
    // Indexed by the enum's value, so it relies on the order NONE, KEEP_LARGEST, TUNNEL. The
    // leading 0 is never compared, as NONE skips the digest check.
    const std::uint64_t expected[] = {0, c.caves, c.tunnelled};
    int floorWithout = 0;
    // NONE has to come first: it sets the floor count that the other two are measured against.
    for (const Caves::Joining joining :
         {Caves::Joining::NONE, Caves::Joining::KEEP_LARGEST, Caves::Joining::TUNNEL}) {
        settings.joining = joining;
        // Seeding again in each pass gives all three joinings the same cave to start from.
        Random random(c.seed);
        caves.generate(c.width, c.height, settings, random, map);
        expectSolidRing(map);
        int floor = 0;
        for (const bool f : map.data()) {
            floor += f ? 1 : 0;
        }
        if (joining == Caves::Joining::NONE) {
            floorWithout = floor;
            EXPECT_EQ(caves.getRegions().getSizes().size(),
                      static_cast<std::size_t>(regions.label(map)));
            continue;
        }
        EXPECT_EQ(digest(map), expected[static_cast<int>(joining)]);
        EXPECT_TRUE(regions.isConnected(map));
        EXPECT_EQ(caves.getRegions().getSizes().size(), 1u);
        // More than a quarter of the map: at least 801 of 3200 cells for 80 by 40.
        EXPECT_GT(floor * 4, c.width * c.height) << "a cave, not a pocket";
        // Keeping the largest region can only fill cells, tunnelling can only open them.
        if (joining == Caves::Joining::KEEP_LARGEST) {
            EXPECT_LE(floor, floorWithout);
        } else {
            EXPECT_GE(floor, floorWithout);
        }
    }
}

// A change that alters a single cell fails the digests, even if the new map is still valid. Seeds
// 1 and 42 have equal cave digests, as happens when there is one region and so nothing to fill or
// dig.
INSTANTIATE_TEST_SUITE_P(
    Seeds, GeneratedMapTest,
    ::testing::Values(
        MapCase{80, 40, 1, 0xf0d5fe12789322aaull, 0x22c671eeedb4e87full, 0x22c671eeedb4e87full},
        MapCase{80, 40, 7, 0x2b51fe0ffdbda463ull, 0xf09288a32e9bc4a6ull, 0x72eff11440825ff5ull},
        MapCase{80, 40, 42, 0x600327ddc420a72full, 0xd79cfe4841b30dffull, 0xd79cfe4841b30dffull},
        MapCase{80, 40, 99991, 0x9fa95b76b560e461ull, 0xd9d32c984221c0f0ull, 0x1442cff2307da9f6ull},
        MapCase{80, 40, 123456789, 0xbc084bf1dfad385dull, 0xe8d22eed37fb47dull,
                0xe3bc7f7df63df5baull}));

TEST(RegionsTest, LabelsFollowRowsAndColumnsOrDiagonalsToo) {
    const Grid<bool> map = parse({
        "..#.",
        "#..#",
        "##.#",
        ".#..",
    });
    Regions regions;
    // Labels follow the scan, row by row: the region of (0, 0) gets 0, (3, 0) gets 1 and (0, 3)
    // gets 2, while walls are -1. getLargest() gives a label, not a size.
    ASSERT_EQ(regions.label(map), 3);
    EXPECT_EQ(regions.getSizes(), (std::vector<int>{7, 1, 1}));
    EXPECT_EQ(regions.getLargest(), 0);
    EXPECT_EQ(regions.getLabels().at(2, 0), -1);
    EXPECT_EQ(regions.getLabels().at(3, 0), 1);
    EXPECT_EQ(regions.getLabels().at(0, 3), 2);
    // Diagonally, (3, 0) joins through (2, 1); (0, 3) touches only walls.
    ASSERT_EQ(regions.label(map, true), 2);
    EXPECT_EQ(regions.getSizes(), (std::vector<int>{8, 1}));
    EXPECT_FALSE(regions.isConnected(map, true));

    // Without floor there is nothing to be apart, so the map counts as connected although it has
    // no largest region.
    const Grid<bool> empty(3, 3, false);
    EXPECT_EQ(regions.label(empty), 0);
    EXPECT_EQ(regions.getLargest(), -1);
    EXPECT_TRUE(regions.isConnected(empty));
}

TEST(RegionsTest, KeepLargestFillsTheRestAndConnectDigsTheShortestTunnels) {
    const std::vector<std::string> rows = {
        "##########", "#...##...#", "#...##...#", "#.....####",
        "##########", "#..#######", "##########",
    };
    Regions regions;
    Grid<bool> kept = parse(rows);
    EXPECT_EQ(kept.height(), 7);
    // The left region has 3 + 3 + 5 = 11 cells and stays; the result counts the cells filled, 6 in
    // the right room and 2 in the pocket.
    EXPECT_EQ(regions.keepLargest(kept), 6 + 2);
    EXPECT_EQ(kept, parse({
                        "##########",
                        "#...######",
                        "#...######",
                        "#.....####",
                        "##########",
                        "##########",
                        "##########",
                    }));

    Grid<bool> joined = parse(rows);
    // Three regions need two joins.
    EXPECT_EQ(regions.connect(joined), 2);
    EXPECT_TRUE(regions.isConnected(joined));
    int dug = 0;
    const Grid<bool> before = parse(rows);
    for (std::size_t i = 0; i < joined.data().size(); ++i) {
        dug += joined.data()[i] != before.data()[i] ? 1 : 0;
    }
    // One cell joins the right room to the corridor's end, one the pocket
    // below; the ring stays solid.
    EXPECT_EQ(dug, 2);
    for (int x = 0; x < joined.width(); ++x) {
        EXPECT_FALSE(joined.at(x, joined.height() - 1));
    }
}

} // namespace
} // namespace tq::toolkit

namespace tq::toolkit {
namespace {

TEST(GeneratedMapSizesTest, MapsTooSmallForFloorAreAllWall) {
    // In {3, 3} only (1, 1) lies inside the ring, and it must stay wall as well.
    const int sizes[][2] = {{0, 0}, {1, 1}, {2, 9}, {3, 3}, {-4, 6}};
    for (const auto& size : sizes) {
        Random random(3);
        // Starts as 5 by 5 floor, so generate() has to replace both the size and the old cells.
        Grid<bool> map(5, 5, true);
        Rooms rooms;
        rooms.generate(size[0], size[1], Rooms::Settings{}, random, map);
        // A negative extent counts as zero: {-4, 6} gives width 0 and height 6.
        EXPECT_EQ(map.width(), std::max(size[0], 0));
        EXPECT_EQ(map.height(), std::max(size[1], 0));
        EXPECT_TRUE(rooms.getRooms().empty()) << size[0] << "x" << size[1];
        Caves caves;
        caves.generate(size[0], size[1], Caves::Settings{}, random, map);
        Regions regions;
        EXPECT_EQ(regions.label(map), 0) << size[0] << "x" << size[1];
        EXPECT_EQ(regions.connect(map), 0);
    }
}

} // namespace
} // namespace tq::toolkit
