#include "engine/platform/pixels/Compositor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/LogManager.h"
#include "engine/platform/GlyphShapes.h"
#include "engine/platform/pixels/PngFile.h"
#include "engine/platform/system/AssetPath.h"

namespace tq::platform {

namespace {

constexpr char32_t FIRST_SHAPE = 0x2500;
constexpr char32_t LAST_SHAPE = 0x259F;

// The pixels whose centres an edge pair spans, as a rasteriser fills them:
// a centre on the left or top edge is in, one on the right or bottom out.
int firstCovered(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

// x * y / 255 to the nearest whole, as an 8-bit blend unit works it.
int scaled(int x, int y) { return (x * y + 127) / 255; }

// Lays `colour` over the pixel by `alpha` (0 to 255). Each side of the
// blend is rounded on its own, as the window's 8-bit back buffer has it.
void blend(std::uint8_t* p, const std::uint8_t colour[3], int alpha) {
    if (alpha <= 0) {
        return;
    }
    for (int c = 0; c < 3; ++c) {
        p[c] = static_cast<std::uint8_t>(
            std::min(255, scaled(colour[c], alpha) + scaled(p[c], 255 - alpha)));
    }
}

void fillBox(PixelImage& out, float left, float top, float right, float bottom,
             const std::uint8_t colour[3], int alpha) {
    const int x0 = std::max(firstCovered(left), 0);
    const int x1 = std::min(firstCovered(right), out.getWidth());
    const int y0 = std::max(firstCovered(top), 0);
    const int y1 = std::min(firstCovered(bottom), out.getHeight());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = out.at(x, y);
            if (alpha >= 255) {
                p[0] = colour[0];
                p[1] = colour[1];
                p[2] = colour[2];
            } else {
                blend(p, colour, alpha);
            }
        }
    }
}

} // namespace

void Compositor::useSheet(const Tileset& tileset) {
    if (sheetKnown && tileset == sheet.tileset) {
        return;
    }
    sheetKnown = true;
    sheet = Sheet();
    sheet.tileset = tileset;
    if (tileset.path.empty()) {
        return;
    }
    PixelImage image;
    // Found where the window finds it: the working folder, then the program's.
    if (PngFile::read(findAsset(tileset.path), image) != 0) {
        LogManager::getInstance().writeLog(
            "Compositor: Tile sheet '%s' cannot be read; drawing with the font.",
            tileset.path.c_str());
        return;
    }
    if (tileset.columns < 1 || tileset.rows < 1 || tileset.tileWidth < 1 ||
        tileset.tileHeight < 1 || image.getWidth() != tileset.columns * tileset.tileWidth ||
        image.getHeight() != tileset.rows * tileset.tileHeight) {
        LogManager::getInstance().writeLog(
            "Compositor: Tile sheet '%s' is %d x %d pixels, not %d x %d tiles of %d x %d; "
            "drawing with the font.",
            tileset.path.c_str(), image.getWidth(), image.getHeight(), tileset.columns,
            tileset.rows, tileset.tileWidth, tileset.tileHeight);
        return;
    }
    if (tileset.colouring == TileColouring::TINTED) {
        std::vector<std::uint8_t>& px = image.bytes();
        bool opaque = true;
        for (std::size_t i = 3; i < px.size() && opaque; i += 4) {
            opaque = px[i] == 255;
        }
        for (std::size_t i = 0; i < px.size(); i += 4) {
            if (opaque) {
                px[i + 3] = static_cast<std::uint8_t>((px[i] + px[i + 1] + px[i + 2] + 1) / 3);
            }
            px[i] = px[i + 1] = px[i + 2] = 255;
        }
    }
    sheet.pixels = std::move(image);
    sheet.usable = true;
}

void Compositor::drawTile(PixelImage& out, const WindowGeometry& geometry, int tile, float left,
                          float top, Rgb colour) {
    const Tileset& t = sheet.tileset;
    const bool own = t.colouring == TileColouring::OWN_COLOURS;
    const float right = left + static_cast<float>(geometry.cellWidth());
    const float bottom = top + static_cast<float>(geometry.cellHeight());
    const int tx = (tile % t.columns) * t.tileWidth;
    const int ty = (tile / t.columns) * t.tileHeight;
    const float across = static_cast<float>(t.tileWidth) / (right - left);
    const float down = static_cast<float>(t.tileHeight) / (bottom - top);
    const int x0 = std::max(firstCovered(left), 0);
    const int x1 = std::min(firstCovered(right), out.getWidth());
    const int y0 = std::max(firstCovered(top), 0);
    const int y1 = std::min(firstCovered(bottom), out.getHeight());
    const std::uint8_t tint[3] = {colour.r, colour.g, colour.b};
    for (int y = y0; y < y1; ++y) {
        const int v =
            std::min(t.tileHeight - 1,
                     static_cast<int>(std::floor((static_cast<float>(y) + 0.5f - top) * down)));
        for (int x = x0; x < x1; ++x) {
            const int u = std::min(
                t.tileWidth - 1,
                static_cast<int>(std::floor((static_cast<float>(x) + 0.5f - left) * across)));
            const std::uint8_t* texel = sheet.pixels.at(tx + std::max(u, 0), ty + std::max(v, 0));
            const int alpha = texel[3];
            if (own) {
                blend(out.at(x, y), texel, alpha);
            } else {
                blend(out.at(x, y), tint, alpha);
            }
        }
    }
}

void Compositor::drawCell(PixelImage& out, const WindowGeometry& geometry, float x, float y,
                          const CellGrid::Cell& cell) {
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    const float left = x + geometry.backgroundLeft();
    const float top = y + geometry.backgroundTop();
    const std::uint8_t background[3] = {cell.background.r, cell.background.g, cell.background.b};
    fillBox(out, left, top, left + cw, top + chh, background, 255);
    const char32_t ch = cell.ch;
    const std::uint8_t fore[3] = {cell.foreground.r, cell.foreground.g, cell.foreground.b};
    // A sheet's own tile first, then what the engine draws itself, then
    // the fonts.
    if (sheet.usable) {
        const int tile = sheet.tileset.charmap.tileOf(ch, sheet.tileset.tileCount());
        if (tile >= 0) {
            drawTile(out, geometry, tile, left, top, cell.foreground);
            return;
        }
    }
    if (ch >= FIRST_SHAPE && ch <= LAST_SHAPE && isShapeGlyph(ch)) {
        const std::size_t at = ch - FIRST_SHAPE;
        if (!shapeKnown[at]) {
            glyphShapes(ch, shapeWidth, shapeHeight, shapes[at]);
            shapeKnown[at] = true;
        }
        for (const ShapeRect& r : shapes[at]) {
            const float l = left + static_cast<float>(r.left);
            const float t = top + static_cast<float>(r.top);
            fillBox(out, l, t, l + static_cast<float>(r.width), t + static_cast<float>(r.height),
                    fore, r.coverage);
        }
        return;
    }
    const GlyphAtlas::Glyph& g = atlas.glyph(ch);
    if (!g.found) {
        float edges[4][4];
        missingBoxEdges(geometry.cellWidth(), geometry.cellHeight(), edges);
        for (const auto& e : edges) {
            fillBox(out, left + e[0], top + e[1], left + e[2], top + e[3], fore, 255);
        }
        return;
    }
    // Cells and glyph tops lie on whole pixels.
    const int ox = static_cast<int>(std::lround(x)) + g.left;
    const int oy = static_cast<int>(std::lround(y)) + g.top;
    const int x0 = std::max(ox, 0);
    const int x1 = std::min(ox + g.width, out.getWidth());
    const int y0 = std::max(oy, 0);
    const int y1 = std::min(oy + g.height, out.getHeight());
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            blend(out.at(px, py), fore, g.at(px - ox, py - oy));
        }
    }
}

int Compositor::compose(const CellGrid& grid, bool shownFrame, const WindowGeometry& base,
                        int scale, const DisplaySettings& settings, PixelImage& out) {
    if (scale < 1 || scale > MAX_SCALE) {
        LogManager::getInstance().writeLog("Compositor: Scale %d is not between 1 and %d.", scale,
                                           MAX_SCALE);
        return -1;
    }
    if (base.widthInCells < 1 || base.heightInCells < 1 || base.widthInPixels < base.widthInCells ||
        base.heightInPixels < base.heightInCells ||
        static_cast<long long>(base.widthInPixels) * scale > PngFile::MAX_SIDE ||
        static_cast<long long>(base.heightInPixels) * scale > PngFile::MAX_SIDE) {
        LogManager::getInstance().writeLog(
            "Compositor: A %dx%d pixel window of %dx%d cells cannot be composed.",
            base.widthInPixels, base.heightInPixels, base.widthInCells, base.heightInCells);
        return -1;
    }
    const WindowGeometry geometry{base.widthInPixels * scale, base.heightInPixels * scale,
                                  base.widthInCells, base.heightInCells};
    // A missing default font goes unsaid, as in the window.
    atlas.useFont(settings.fontFile, !settings.fontChosen);
    atlas.setCharacterSize(geometry.characterSize());
    useSheet(settings.tileset);
    if (geometry.cellWidth() != shapeWidth || geometry.cellHeight() != shapeHeight ||
        shapes.empty()) {
        shapeWidth = geometry.cellWidth();
        shapeHeight = geometry.cellHeight();
        shapes.assign(LAST_SHAPE - FIRST_SHAPE + 1, {});
        shapeKnown.assign(LAST_SHAPE - FIRST_SHAPE + 1, false);
    }
    out.reset(geometry.widthInPixels, geometry.heightInPixels);
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    for (int row = 0; row < grid.getRows(); ++row) {
        for (int column = 0; column < grid.getColumns(); ++column) {
            const CellGrid::Cell cell =
                shownFrame ? grid.shownAt(column, row) : grid.drawnAt(column, row);
            // The window draws only the cells a game drew: a blank one
            // leaves a neighbour's spill and the black beneath as they are.
            if (cell == CellGrid::Cell()) {
                continue;
            }
            drawCell(out, geometry, static_cast<float>(column) * cw,
                     static_cast<float>(row) * chh + geometry.glyphTop(), cell);
        }
    }
    return 0;
}

} // namespace tq::platform
