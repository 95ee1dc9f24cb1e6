/*
 * Checks how KeptFrame::coveredSpan() turns the two edges of a quad into the first and last pixel
 * it may cover along one axis, both inclusive. The span may be too wide but must not miss a pixel,
 * so the margin widens it at both ends.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/window/KeptFrame.h"

namespace tq::platform {
namespace {

TEST(KeptFrameTest, ACoveredSpanHoldsEveryPixelWhoseCentreTheQuadMayCover) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double from, to, origin, scale, margin;
        int first, last;
    };
    // At scale 1 with a margin of 1/16, an edge at 10.55 counts from 10.4875, which is before the
    // centre at 10.5, so pixel 10 is in; an edge at 10.6 counts from 10.5375 and starts at 11.
    // Clamping to 100000000 keeps the ends, and their difference, within an int.
    const Case cases[] = {
        // Pixel x has its centre at x + 0.5.
        {"whole edges, one grid pixel per pixel", 10.0, 23.0, 0.0, 1.0, 1.0 / 16.0, 10, 22},
        {"a float short of a whole edge", 9.99, 23.01, 0.0, 1.0, 1.0 / 16.0, 10, 22},
        {"an edge past a centre misses it", 10.6, 22.4, 0.0, 1.0, 1.0 / 16.0, 11, 21},
        {"an edge within the margin of a centre", 10.55, 22.45, 0.0, 1.0, 1.0 / 16.0, 10, 22},
        {"shifted by the view's origin", -1.3, 11.7, 100.0, 1.0, 1.0 / 16.0, 99, 111},
        {"scaled, a pixel of room for the projection", 10.0, 23.0, 0.0, 2.0, 0.5, 19, 46},
        {"NaN reaches everywhere", nan, nan, 0.0, 1.0, 1.0 / 16.0, -100000000, 100000000},
        {"far off the picture, clamped", -inf, inf, 0.0, 1.0, 1.0 / 16.0, -100000000, 100000000},
        {"wholly beyond, clamped", 1.0e12, 2.0e12, 0.0, 1.0, 1.0 / 16.0, 100000000, 100000000},
    };
    for (const Case& c : cases) {
        const KeptFrame::Span span =
            KeptFrame::coveredSpan(c.from, c.to, c.origin, c.scale, c.margin);
        EXPECT_EQ(span.first, c.first) << c.what;
        EXPECT_EQ(span.last, c.last) << c.what;
    }
}

} // namespace
} // namespace tq::platform
