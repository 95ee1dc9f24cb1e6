#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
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
    // A rectangle of pixels or of cells, inclusive of left and top,
    // exclusive of right and bottom.
    struct Box {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    // The grid's shown frame (or the one being drawn) at `scale` times the
    // geometry's pixels, into `out`, with the settings' font and tile sheet
    // (found where the window finds them): its draws in the game's order at
    // their own positions, as the window shows them, or its cells where the
    // grid kept no draws.
    // 0; -1 (logged) for a scale below 1 or above 8, or a geometry without
    // cells, with `out` left as it was. A font or sheet that cannot be read
    // is logged (a default font the game did not choose is not) and drawing
    // goes on without it, as the window does.
    int compose(const CellGrid& grid, bool shownFrame, const WindowGeometry& geometry, int scale,
                const DisplaySettings& settings, PixelImage& out);

    // Draws again the `cells` of `out`, which holds this compositor's
    // picture of an earlier frame at the same geometry, scale and settings,
    // with all around them that their glyphs reach, old and new: after it,
    // `out` is what compose would give now, for a frame that kept no draws
    // (CellGrid::shownDraws). `drawn` is the pixels drawn again.
    // For a page that shows only what changed. A picture of another size is
    // composed whole.
    int recompose(const CellGrid& grid, bool shownFrame, const WindowGeometry& geometry, int scale,
                  const DisplaySettings& settings, const Box& cells, PixelImage& out, Box& drawn);

    // The same for a grid that keeps its draws: `out` holds this
    // compositor's picture of the frame whose draws were `before`; what
    // differs in `now` (draw by draw, in order) is drawn again with all it
    // touches, and the boxes drawn again go to `drawn`. After it, `out` is
    // what compose gives for `now`.
    int recomposeDraws(const std::vector<CellGrid::Draw>& before,
                       const std::vector<CellGrid::Draw>& now, const WindowGeometry& geometry,
                       int scale, const DisplaySettings& settings, PixelImage& out,
                       std::vector<Box>& drawn);

    // The tile sheet's RGBA pixels, decoded by the caller (a build without
    // zlib, the browser's): used while the settings name this sheet.
    void useSheetPixels(const Tileset& tileset, PixelImage pixels);
    // Glyphs from a baked set (GlyphAtlas::useBaked).
    void useBaked(std::shared_ptr<const BakedGlyphs> baked);
    // A font or sheet that cannot be read goes unsaid: another compositor
    // of the same settings says it.
    void setQuiet(bool on) { quiet = on; }

    static constexpr int MAX_SCALE = 8;

    // Drawing single cells into a picture kept between frames, for a window
    // that shows composed pixels: first the font, sheet and geometry (at the
    // size drawn, already scaled) to draw with.
    void prepare(const WindowGeometry& geometry, const DisplaySettings& settings);
    // One cell with its glyph origin at (x, y) in the picture's pixels,
    // touching only pixels inside `clip`.
    void drawCellInto(PixelImage& out, const WindowGeometry& geometry, float x, float y,
                      const CellGrid::Cell& cell, const Box& clip);
    // Every pixel that drawing the cell may touch; empty (right <= left)
    // for none.
    Box reach(const WindowGeometry& geometry, float x, float y, char32_t ch);

private:
    struct Sheet {
        Tileset tileset;
        bool usable = false;
        // Prepared as the window's texture: tinted sheets white with the
        // tile's alpha (or grey level on a sheet with no transparency).
        PixelImage pixels;
    };
    // Checks the scale and geometry (logged), gives the geometry drawn at
    // and prepares for it: 0, or -1.
    int prepareScaled(const WindowGeometry& base, int scale, const DisplaySettings& settings,
                      WindowGeometry& geometry);
    void drawCells(const CellGrid& grid, bool shownFrame, const WindowGeometry& geometry,
                   int column0, int row0, int column1, int row1, PixelImage& out);
    // The draws at their own positions, in order, as the window draws them.
    void drawDraws(const std::vector<CellGrid::Draw>& draws, const WindowGeometry& geometry,
                   PixelImage& out);
    // How far glyphs reach past their cells, for recompose.
    void noteReach(const WindowGeometry& geometry, const CellGrid::Cell& cell);
    struct Spread;
    void noteReach(const WindowGeometry& geometry, const Spread& glyph);
    void useSheet(const Tileset& tileset);
    void prepareSheet(PixelImage image);
    void drawCell(PixelImage& out, const WindowGeometry& geometry, float x, float y,
                  const CellGrid::Cell& cell);
    void drawTile(PixelImage& out, const WindowGeometry& geometry, int tile, float left, float top,
                  Rgb colour);
    void prepareShapes(const WindowGeometry& geometry);
    // A glyph's coverage repeated for each of a pixel's four bytes, so that
    // blending a row is one flat loop that vectorises.
    struct Spread {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        // Rows of rgba: the width rounded up to whole blocks of four pixels.
        int paddedWidth = 0;
        bool found = true;
        std::vector<std::uint8_t> rgba;
    };
    const Spread& spreadOf(char32_t ch);

    GlyphAtlas atlas;
    Sheet sheet;
    bool sheetKnown = false;
    bool quiet = false;
    int shapeWidth = 0;
    int shapeHeight = 0;
    std::vector<std::vector<ShapeRect>> shapes;
    std::vector<bool> shapeKnown;
    // The most pixels a glyph drawn so far reached past its cell, for
    // recompose.
    int farthest = 0;
    // Spread glyphs of the font and size last prepared: the first 256 code
    // points by index, the rest by look-up.
    std::string spreadFont;
    unsigned spreadSize = 0;
    std::vector<Spread> lowSpreads;
    std::vector<bool> lowKnown;
    std::unordered_map<char32_t, Spread> spreads;
    // Where drawing may touch: the whole picture unless a caller clips (a
    // cell drawn into a kept picture, or recompose's area).
    Box clip;
};

} // namespace tq::platform
