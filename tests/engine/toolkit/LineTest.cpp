#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Random.h"
#include "engine/toolkit/Line.h"

namespace tq::test {
namespace {

using toolkit::line;

TEST(Line, KnownLines) {
    struct Case {
        Vector a, b;
        std::vector<Vector> cells;
    };
    const Case cases[] = {
        {{2, 3}, {2, 3}, {{2, 3}}},
        {{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {{0, 0}, {-2, -2}, {{0, 0}, {-1, -1}, {-2, -2}}},
        {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        // Positions are floored to their cells.
        {{0.9f, -0.5f}, {2.2f, -0.1f}, {{0, -1}, {1, -1}, {2, -1}}},
    };
    std::vector<Vector> out{{9, 9}};
    for (const Case& c : cases) {
        line(c.a, c.b, out);
        EXPECT_EQ(out, c.cells) << c.a << " to " << c.b;
    }
}

// A walk stops where its visitor says: where a thrown dagger meets a wall.
TEST(Line, WalkStopsWhereTheVisitorSays) {
    std::vector<Vector> cells;
    const auto upToWall = [&cells](int x, int y) {
        cells.emplace_back(float(x), float(y));
        return x < 2;
    };
    EXPECT_FALSE(toolkit::walkLine(0, 0, 6, 3, upToWall));
    EXPECT_EQ(cells, (std::vector<Vector>{{0, 0}, {1, 1}, {2, 1}}));
    cells.clear();
    EXPECT_TRUE(toolkit::walkLine(0, 0, 1, 3, upToWall));
    EXPECT_EQ(cells.size(), 4u);
}

// For random ends: both ends included, one king's step at a time, as few
// cells as the longer axis allows, each within half a cell of the exact line,
// and the reverse line is the same cells backwards.
TEST(Line, EndsStepsNearnessAndSymmetry) {
    Random random(77);
    std::vector<Vector> forward;
    std::vector<Vector> backward;
    for (int i = 0; i < 2000; ++i) {
        const Vector a(random.nextInt(-30, 30), random.nextInt(-30, 30));
        const Vector b(random.nextInt(-30, 30), random.nextInt(-30, 30));
        line(a, b, forward);
        line(b, a, backward);
        ASSERT_EQ(forward.front(), a);
        ASSERT_EQ(forward.back(), b);
        const int dx = static_cast<int>(b.x - a.x);
        const int dy = static_cast<int>(b.y - a.y);
        ASSERT_EQ(forward.size(), static_cast<size_t>(std::max(std::abs(dx), std::abs(dy)) + 1));
        for (size_t k = 1; k < forward.size(); ++k) {
            ASSERT_LE(std::abs(forward[k].x - forward[k - 1].x), 1.0f);
            ASSERT_LE(std::abs(forward[k].y - forward[k - 1].y), 1.0f);
        }
        for (const Vector& cell : forward) {
            // Twice the distance across the longer axis from the exact line.
            const long cross =
                static_cast<long>(cell.x - a.x) * dy - static_cast<long>(cell.y - a.y) * dx;
            ASSERT_LE(2 * std::labs(cross), std::max(std::abs(dx), std::abs(dy)))
                << a << " to " << b << " at " << cell;
        }
        ASSERT_EQ(std::vector<Vector>(backward.rbegin(), backward.rend()), forward)
            << a << " to " << b;
    }
}

} // namespace
} // namespace tq::test
