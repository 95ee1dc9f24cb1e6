#pragma once

#include "engine/types/Vector.h"
#include "engine/types/WindowGeometry.h"
#include "engine/types/WindowOptions.h"

namespace tq::platform {

// Sizes the grid's picture for a window of any size. The grid is drawn at a
// whole scale (cells and glyphs k times larger, never a stretched picture),
// then placed in the largest rectangle of its own aspect that the window
// holds, centred, with black bands around it. Pure arithmetic, so that it
// can be checked without a display.
class WindowScale {
public:
    // The picture's rectangle in window pixels.
    struct Placement {
        int left = 0;
        int top = 0;
        int width = 1;
        int height = 1;
        bool operator==(const Placement& o) const {
            return left == o.left && top == o.top && width == o.width && height == o.height;
        }
    };

    // The largest scale anyone asks for.
    static constexpr int MAX_SCALE = SCALE_MAX;

    // The geometry of a grid drawn k times larger: same cells, k times the pixels.
    static WindowGeometry scaled(const WindowGeometry& base, int k) {
        return WindowGeometry{base.widthInPixels * k, base.heightInPixels * k, base.widthInCells,
                              base.heightInCells};
    }

    // The largest whole scale at which a picture of the base size fits the
    // area, from 1 (even when it does not fit at all) to MAX_SCALE.
    static int fitScale(int baseWidth, int baseHeight, int areaWidth, int areaHeight) {
        int k = 1;
        while (k < MAX_SCALE && static_cast<long long>(k + 1) * baseWidth <= areaWidth &&
               static_cast<long long>(k + 1) * baseHeight <= areaHeight) {
            ++k;
        }
        return k;
    }

    // The largest rectangle of the grid's aspect inside the window, centred;
    // whole pixels, at least one each way.
    static Placement place(int gridWidth, int gridHeight, int windowWidth, int windowHeight) {
        Placement p;
        if (gridWidth <= 0 || gridHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
            return p;
        }
        const long long gw = gridWidth;
        const long long gh = gridHeight;
        const long long ww = windowWidth;
        const long long wh = windowHeight;
        if (ww * gh <= wh * gw) {
            // Narrower than the grid: full width, bands above and below.
            p.width = windowWidth;
            p.height = static_cast<int>((2 * ww * gh + gw) / (2 * gw));
        } else {
            p.height = windowHeight;
            p.width = static_cast<int>((2 * wh * gw + gh) / (2 * gh));
        }
        p.width = p.width < 1 ? 1 : p.width;
        p.height = p.height < 1 ? 1 : p.height;
        p.left = (windowWidth - p.width) / 2;
        p.top = (windowHeight - p.height) / 2;
        return p;
    }

    // The whole scale to draw at in a window of this size: the smallest one
    // whose picture is at least as large as its placement, so glyphs are
    // only ever shrunk a little, never enlarged. From 1 to MAX_SCALE.
    static int renderScale(int baseWidth, int baseHeight, int windowWidth, int windowHeight) {
        int k = 1;
        while (k < MAX_SCALE && static_cast<long long>(k) * baseWidth < windowWidth &&
               static_cast<long long>(k) * baseHeight < windowHeight) {
            ++k;
        }
        return k;
    }

    static int powerOfTwoAtLeast(int n) {
        int p = 1;
        while (p < n && p < (1 << 30)) {
            p *= 2;
        }
        return p;
    }

    // A window pixel in the grid's own pixels: the inverse of the placement.
    // Pixels in the bands land outside the grid.
    static Vector windowToGrid(const Placement& p, int gridWidth, int gridHeight, Vector pixel) {
        const double x = (static_cast<double>(pixel.x) - p.left) * gridWidth / p.width;
        const double y = (static_cast<double>(pixel.y) - p.top) * gridHeight / p.height;
        return Vector(static_cast<float>(x), static_cast<float>(y));
    }
};

} // namespace tq::platform
