#pragma once

#include <vector>

#include "engine/platform/CellGrid.h"
#include "engine/platform/DisplayRegistry.h"
#include "engine/platform/GlyphShapes.h"
#include "engine/platform/pixels/GlyphAtlas.h"
#include "engine/platform/pixels/PixelImage.h"
#include "engine/types/Tileset.h"
#include "engine/types/WindowGeometry.h"

namespace tq::platform {

// A frame of cells as the window draws it, into pixels with no window:
// for screenshots, animations and tests. Cells go in reading order, each
// its background and then its glyph, so a later background covers an
// earlier glyph's spill, as in the window. A cell left blank (a space,
// black on black, as nothing drawn leaves it) is not drawn, as in the
// window, which draws only what the game drew. Bitmaps, shapes and the tile
// sheet are kept between calls.
class Compositor {
public:
    // The grid's shown frame (or the one being drawn) at `scale` times the
    // geometry's pixels, into `out`, with the settings' font and tile sheet
    // (found where the window finds them).
    // 0; -1 (logged) for a scale below 1 or above 8, or a geometry without
    // cells, with `out` left as it was. A font or sheet that cannot be read
    // is logged (a default font the game did not choose is not) and drawing
    // goes on without it, as the window does.
    int compose(const CellGrid& grid, bool shownFrame, const WindowGeometry& geometry, int scale,
                const DisplaySettings& settings, PixelImage& out);

    static constexpr int MAX_SCALE = 8;

private:
    struct Sheet {
        Tileset tileset;
        bool usable = false;
        // Prepared as the window's texture: tinted sheets white with the
        // tile's alpha (or grey level on a sheet with no transparency).
        PixelImage pixels;
    };
    void useSheet(const Tileset& tileset);
    void drawCell(PixelImage& out, const WindowGeometry& geometry, float x, float y,
                  const CellGrid::Cell& cell);
    void drawTile(PixelImage& out, const WindowGeometry& geometry, int tile, float left, float top,
                  Rgb colour);

    GlyphAtlas atlas;
    Sheet sheet;
    bool sheetKnown = false;
    int shapeWidth = 0;
    int shapeHeight = 0;
    std::vector<std::vector<ShapeRect>> shapes;
    std::vector<bool> shapeKnown;
};

} // namespace tq::platform
