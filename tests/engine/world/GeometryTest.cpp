/*
 * Pins down the basic geometry: when two boxes count as intersecting, how vectors scale, normalise
 * and add, and how positions convert between world and view. The first two need only values, while
 * the conversion reads the view held by the WorldManager singleton, so that test has to set it
 * first.
 */
#include <gtest/gtest.h>

#include "engine/world/Geometry.h"
#include "engine/world/WorldManager.h"

namespace tq {
namespace {

struct BoxCase {
    const char* name;
    Box a;
    Box b;
    bool intersects;
};

// Closed intervals include their ends: x from 0 to 2 and x from 2 to 4 share the value 2, so
// touching boxes intersect. Both axes must meet, and a box of size 0 acts as a point.
TEST(BoxIntersection, FollowsClosedIntervalsInBothOrders) {
    const BoxCase cases[] = {
        {"touching edge", Box(Vector(0, 0), 2, 2), Box(Vector(2, 0), 2, 2), true},
        {"gap of half a cell", Box(Vector(0, 0), 2, 2), Box(Vector(2.5f, 0), 2, 2), false},
        {"touching corner", Box(Vector(0, 0), 2, 2), Box(Vector(2, 2), 1, 1), true},
        {"overlap in x, apart in y", Box(Vector(0, 0), 2, 2), Box(Vector(1, 3), 2, 2), false},
        {"overlap in y, apart in x", Box(Vector(0, 0), 2, 2), Box(Vector(3, 1), 2, 2), false},
        {"one inside the other", Box(Vector(0, 0), 10, 10), Box(Vector(3, 3), 1, 1), true},
        {"point inside", Box(Vector(0, 0), 2, 2), Box(Vector(1, 1), 0, 0), true},
        {"point on edge", Box(Vector(0, 0), 2, 2), Box(Vector(2, 1), 0, 0), true},
        {"point outside", Box(Vector(0, 0), 2, 2), Box(Vector(2.01f, 1), 0, 0), false},
        {"negative coordinates", Box(Vector(-3, -3), 2, 2), Box(Vector(-1, -1), 1, 1), true},
    };
    for (const BoxCase& c : cases) {
        EXPECT_EQ(boxIntersectsBox(c.a, c.b), c.intersects) << c.name;
        EXPECT_EQ(boxIntersectsBox(c.b, c.a), c.intersects) << c.name << " (swapped)";
    }
}

TEST(VectorMath, MagnitudeNormalizeScaleAndArithmetic) {
    Vector v(3, 4);
    EXPECT_FLOAT_EQ(v.getMagnitude(), 5.0f);
    v.normalize();
    // 3 / 5 has no exact float, hence the tolerant comparison; the whole-number results further
    // down compare exactly.
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    Vector zero;
    // A zero vector has no direction and must stay as it is; dividing by its length would give
    // NaN, which fails the comparison.
    zero.normalize();
    EXPECT_EQ(zero, Vector(0, 0));

    Vector s(1.5f, -2);
    s.scale(2);
    EXPECT_EQ(s, Vector(3, -4));

    EXPECT_EQ(Vector(1, 2) + Vector(3, 5), Vector(4, 7));
    EXPECT_EQ(Vector(1, 2) - Vector(3, 5), Vector(-2, -3));
}

TEST(ViewConversion, SubtractsAndAddsTheViewCorner) {
    WorldManager::getInstance().setView(Box(Vector(10, 5), 78, 24));
    EXPECT_EQ(worldToView(Vector(12, 6)), Vector(2, 1));
    EXPECT_EQ(viewToWorld(Vector(2, 1)), Vector(12, 6));
    // The singleton outlives this test, so the view is put back to a default box. The checks above
    // use EXPECT, which carries on after a failure, so this line is still reached.
    WorldManager::getInstance().setView(Box());
}

} // namespace
} // namespace tq
