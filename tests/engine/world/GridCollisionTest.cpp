/*
 * Compares two collision rules: the inclusive one, where boxes that merely touch collide, and the
 * grid one, where objects must share some area. Box pairs are tested directly first, then the same
 * moves are played in the world under both settings, with Probe objects recording the events they
 * receive. The setting belongs to the WorldManager singleton, so it is chosen before any object
 * moves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogManager.h"
#include "engine/world/Geometry.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Probe.h"

namespace tq::test {
namespace {

TEST(BoxOverlapsBox, TouchingIsNotOverlapping) {
    // Covers 4.5 to 5.5 on both axes. A box starting at 5.5 shares only the edge, so it intersects
    // without overlapping; one starting at 5.0 shares half a cell and does both.
    const Box cell(Vector(4.5f, 4.5f), 1, 1);
    struct Case {
        const char* name;
        Box other;
        bool intersects; // the default, inclusive test
        bool overlaps;
    };
    const Case cases[] = {
        {"same cell", Box(Vector(4.5f, 4.5f), 1, 1), true, true},
        {"edge to the right", Box(Vector(5.5f, 4.5f), 1, 1), true, false},
        {"edge below", Box(Vector(4.5f, 5.5f), 1, 1), true, false},
        {"corner", Box(Vector(5.5f, 5.5f), 1, 1), true, false},
        {"half a cell over", Box(Vector(5.0f, 4.5f), 1, 1), true, true},
        {"wide box around", Box(Vector(0, 0), 20, 20), true, true},
        {"apart", Box(Vector(7.5f, 4.5f), 1, 1), false, false},
        // A box without extent is a point: inside or on the cell counts.
        {"point inside", Box(Vector(5, 5), 0, 0), true, true},
        {"point on the edge", Box(Vector(5.5f, 5), 0, 0), true, true},
        {"point outside", Box(Vector(6, 5), 0, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boxIntersectsBox(cell, c.other), c.intersects);
        EXPECT_EQ(boxOverlapsBox(cell, c.other), c.overlaps);
        EXPECT_EQ(boxOverlapsBox(c.other, cell), c.overlaps);
    }
    // Two points at one spot overlap, though a strict "less than" on their ends would deny it,
    // since 3 < 3 is false.
    EXPECT_TRUE(boxOverlapsBox(Box(Vector(3, 3), 0, 0), Box(Vector(3, 3), 0, 0)));
}

// One-cell objects as setSprite makes them for a 1 x 1 sprite.
class GridCollisionTest : public EngineTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The journal is shared by all probes, so entries from an earlier test would spoil the
        // checks for an empty one.
        Probe::journal().clear();
        world.setGridCollisions(GetParam());
    }
    bool grid() const { return GetParam(); }
    WorldManager& world = WorldManager::getInstance();
};

TEST_P(GridCollisionTest, PlayerSlidesAlongAWall) {
    for (int x = 2; x <= 8; ++x) {
        new Probe("wall", Vector(static_cast<float>(x), 5));
    }
    auto* player = new Probe("player", Vector(3, 4));
    // Drops whatever creating the objects may have recorded, so that the journal speaks for the
    // moves alone.
    Probe::journal().clear();
    for (int x = 4; x <= 6; ++x) {
        // Row 4 lies directly above the wall in row 5, so each step keeps the player touching it
        // without sharing area.
        world.moveObject(player, Vector(static_cast<float>(x), 4));
    }
    if (grid()) {
        EXPECT_EQ(player->getPosition(), Vector(6, 4));
        EXPECT_TRUE(Probe::journal().empty());
    } else {
        // Touching boxes collide: the wall below stops the player at once.
        EXPECT_EQ(player->getPosition(), Vector(3, 4));
    }
    // Into the wall is refused either way.
    EXPECT_EQ(world.moveObject(player, Vector(player->getPosition().x, 5)), -1);
}

TEST_P(GridCollisionTest, ItemInTheNextCellIsNotPickedUp) {
    auto* player = new Probe("player", Vector(3, 4));
    // PASSABLE lets the player enter the cell in both modes, so the test can tell touching the
    // gold from standing on it.
    auto* gold = new Probe("gold", Vector(5, 4), PASSABLE);
    Probe::journal().clear();
    world.moveObject(player, Vector(4, 4));
    EXPECT_EQ(gold->events.empty(), grid());
    // With touching boxes the gold has already been hit from the next cell. Clearing here makes
    // the last check count only the step onto it: exactly one event in either mode.
    gold->events.clear();
    world.moveObject(player, Vector(5, 4));
    EXPECT_EQ(gold->events, std::vector<std::string>{COLLISION_EVENT});
}

TEST_P(GridCollisionTest, MonsterDoesNotBiteDiagonally) {
    auto* player = new Probe("player", Vector(6, 6));
    auto* goblin = new Probe("goblin", Vector(4, 4));
    Probe::journal().clear();
    // From (5, 5) the goblin meets the player at (6, 6) in a corner only. That is a free move (0)
    // on the grid and a refused one (-1) when touching collides, so the later steps make sense
    // only for the grid.
    EXPECT_EQ(world.moveObject(goblin, Vector(5, 5)), grid() ? 0 : -1);
    EXPECT_EQ(player->events.empty(), grid());
    if (grid()) {
        // Side by side is no bite either; only stepping into the cell is.
        EXPECT_EQ(world.moveObject(goblin, Vector(5, 6)), 0);
        EXPECT_TRUE(player->events.empty());
        EXPECT_EQ(world.moveObject(goblin, Vector(6, 6)), -1);
        EXPECT_EQ(player->events, std::vector<std::string>{COLLISION_EVENT});
    }
}

// Each instantiation runs every TEST_P above once, and its name tells in the report which rule
// failed.
INSTANTIATE_TEST_SUITE_P(TouchingCollides, GridCollisionTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(WholeCells, GridCollisionTest, ::testing::Values(true));

// A plain TEST, because the fixture's SetUp would write the setting before the default could be
// read. The first check also relies on earlier tests in the process leaving it off.
TEST(GridCollisionSetting, OffByDefaultAndAfterShutDown) {
    WorldManager& world = WorldManager::getInstance();
    EXPECT_FALSE(world.getGridCollisions());
    world.setGridCollisions(true);
    EXPECT_TRUE(world.getGridCollisions());
    world.shutDown();
    EXPECT_FALSE(world.getGridCollisions());
}

} // namespace
} // namespace tq::test
