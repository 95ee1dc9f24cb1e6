#pragma once

#include <memory>
#include <vector>

#include "engine/platform/CellGrid.h"
#include "engine/platform/DisplayRegistry.h"
#include "engine/platform/GlyphShapes.h"
#include "engine/platform/pixels/BakedGlyphs.h"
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

    // [left, right) x [top, bottom), of pixels or of cells.
    struct Area {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    // Draws again the `cells` of `out`, which holds this compositor's
    // picture of an earlier frame at the same geometry, scale and settings,
    // with all around them that their glyphs reach, old and new: after it,
    // `out` is what compose would give now. `drawn` is the pixels drawn
    // again. For a page that shows only what changed. A picture of another
    // size is composed whole.
    int recompose(const CellGrid& grid, bool shownFrame, const WindowGeometry& geometry, int scale,
                  const DisplaySettings& settings, const Area& cells, PixelImage& out, Area& drawn);

    // The tile sheet's RGBA pixels, decoded by the caller (a build without
    // zlib, the browser's): used while the settings name this sheet.
    void useSheetPixels(const Tileset& tileset, PixelImage pixels);
    // Glyphs from a baked set (GlyphAtlas::useBaked).
    void useBaked(std::shared_ptr<const BakedGlyphs> baked);

    static constexpr int MAX_SCALE = 8;

private:
    struct Sheet {
        Tileset tileset;
        bool usable = false;
        // Prepared as the window's texture: tinted sheets white with the
        // tile's alpha (or grey level on a sheet with no transparency).
        PixelImage pixels;
    };
    int prepare(const WindowGeometry& base, int scale, const DisplaySettings& settings,
                WindowGeometry& geometry);
    void drawCells(const CellGrid& grid, bool shownFrame, const WindowGeometry& geometry,
                   int column0, int row0, int column1, int row1, PixelImage& out);
    // How far glyphs reach past their cells, for recompose.
    void noteReach(const WindowGeometry& geometry, const CellGrid::Cell& cell);
    void noteReach(const WindowGeometry& geometry, const GlyphAtlas::Glyph& glyph);
    void useSheet(const Tileset& tileset);
    void prepareSheet(PixelImage image);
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
    // Where drawing lands: the picture, or recompose's area.
    Area clip;
    // The most pixels a glyph drawn so far reached past its cell.
    int reach = 0;
};

} // namespace tq::platform
