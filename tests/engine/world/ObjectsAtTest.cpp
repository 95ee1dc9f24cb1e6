/*
 * Checks which objects the world reports for a grid cell and that the answer agrees with grid
 * collisions. The table test places named probes with different boxes, then looks up one cell
 * after another and compares the names in list order. Fractional positions and corners pin down
 * how a coordinate is rounded to a cell and which edges do not count as contact. The second test
 * puts the same question to the world in two ways and compares the resulting pointers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Probe.h"

namespace tq::test {
namespace {

class ObjectsAtTest : public EngineTest {
protected:
    // The names of the probes at the cell, in list order.
    static std::vector<std::string> namesAt(Vector cell) {
        std::vector<std::string> names;
        for (Object* object : WorldManager::getInstance().objectsAt(cell)) {
            // The downcast holds only because these tests put nothing but probes into the world.
            names.push_back(static_cast<Probe*>(object)->name);
        }
        return names;
    }
};

TEST_F(ObjectsAtTest, EmptyWorldHasNothingAnywhere) {
    EXPECT_TRUE(WorldManager::getInstance().objectsAt(Vector(5, 5)).isEmpty());
}

TEST_F(ObjectsAtTest, FindsTheObjectsCoveringACell) {
    // Cells as setSprite boxes a 1 x 1 sprite, a 3 x 1 sprite, and others.
    new Probe("floor", Vector(5, 4), INTANGIBLE);
    // Made after the floor on the same cell, so a lookup there must name the floor first.
    new Probe("goblin", Vector(5, 4));
    new Probe("gold", Vector(6, 4), PASSABLE);
    // Boxes are relative to the position: 10 - 1.5 = 8.5 and 8.5 + 3 = 11.5, so the wall covers
    // cells 9 to 11 in row 8.
    new Probe("wall", Vector(10, 8), BLOCKING, Box(Vector(-1.5f, -0.5f), 3, 1));
    new Probe("point", Vector(20, 2), BLOCKING, Box());
    // 30.5 rounds up, which puts this point in cell 31 and not in cell 30.
    new Probe("half", Vector(30.5f, 2), BLOCKING, Box());
    new Probe("outside", Vector(-3, 30));
    new Probe("room", Vector(40, 10), BLOCKING, Box(Vector(0, 0), 4, 2));
    struct Case {
        const char* name;
        Vector cell;
        std::vector<std::string> found;
    };
    // The cell looked up is rounded too: (5.3, 3.6) means cell (5, 4), while x = 5.5 means column
    // 6.
    const std::vector<Case> cases = {
        {"several, in world order", Vector(5, 4), {"floor", "goblin"}},
        {"the next cell, whose edge they touch", Vector(6, 4), {"gold"}},
        {"a diagonal neighbour", Vector(6, 5), {}},
        {"inside a position's cell", Vector(5.3f, 3.6f), {"floor", "goblin"}},
        {"a half rounds up", Vector(5.5f, 4), {"gold"}},
        {"left end of a wide box", Vector(9, 8), {"wall"}},
        {"right end of a wide box", Vector(11, 8), {"wall"}},
        {"past the wide box", Vector(12, 8), {}},
        {"a box without extent", Vector(20, 2), {"point"}},
        {"beside a box without extent", Vector(21, 2), {}},
        {"a point on a half is in the cell after it", Vector(31, 2), {"half"}},
        {"not in the cell before", Vector(30, 2), {}},
        // A box from (40, 10) to (44, 12) shares area with cells 40 to 44.
        {"a box's corner cell", Vector(40, 10), {"room"}},
        {"a box's far corner cell", Vector(44, 12), {"room"}},
        {"beyond a box's far corner", Vector(45, 12), {}},
        {"out of the world, with someone there", Vector(-3, 30), {"outside"}},
        {"out of the world, empty", Vector(-50, -50), {}},
        {"far off", Vector(1e6f, 1e6f), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(namesAt(c.cell), c.found) << "at " << c.cell;
    }
}

TEST_F(ObjectsAtTest, AgreesWithGridCollisions) {
    // With grid collisions, a one-cell mover collides with exactly the
    // solid objects found at the cell it moves into.
    WorldManager& world = WorldManager::getInstance();
    world.setGridCollisions(true);
    auto* player = new Probe("player", Vector(3, 3));
    new Probe("wall", Vector(4, 3));
    new Probe("ghost", Vector(3, 4), INTANGIBLE);
    // One cell holds a solid object, one an intangible object, and two are empty. (4, 4) borders
    // on both the wall and the ghost, so counting a shared edge as contact would show there.
    for (const Vector cell : {Vector(4, 3), Vector(3, 4), Vector(2, 2), Vector(4, 4)}) {
        SCOPED_TRACE(testing::Message() << cell);
        std::vector<Object*> solid;
        for (Object* object : world.objectsAt(cell)) {
            // The lookup reports intangible objects as well, but they never collide, so they are
            // left out before comparing.
            if (object != player && object->getSolidness() != INTANGIBLE) {
                solid.push_back(object);
            }
        }
        std::vector<Object*> hits;
        for (Object* object : world.getCollisions(player, cell)) {
            hits.push_back(object);
        }
        EXPECT_EQ(hits, solid);
    }
}

} // namespace
} // namespace tq::test
