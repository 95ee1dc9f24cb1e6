/*
 * Paints a grid of character cells into an RGBA image, at a whole multiple of the window's size.
 * An entry point first runs prepare, which brings the font atlas, the kept glyph bitmaps, the tile
 * sheet and the shape tables into line with the settings and cell size. It then sets the clip
 * member, which the drawing helpers read as the bounds they may write in, and hands cells or draws
 * to drawCell. The partial redraws work out which pixels a change can touch, blacken them and
 * replay all that overlaps them under that clip, so the result matches a full composition.
 */
#include "engine/platform/pixels/Compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/LogManager.h"
#include "engine/platform/GlyphShapes.h"
#include "engine/platform/pixels/PngFile.h"
#include "engine/platform/system/AssetPath.h"

namespace tq::platform {

namespace {

// These bounds also size the shape tables: 0x259F - 0x2500 + 1 gives 160 entries, and a code
// point's slot is its distance from FIRST_SHAPE.
constexpr char32_t FIRST_SHAPE = 0x2500;
constexpr char32_t LAST_SHAPE = 0x259F;

// The pixels whose centres an edge pair spans, as a rasteriser fills them:
// a centre on the left or top edge is in, one on the right or bottom out.
int firstCovered(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

// x * y / 255 to the nearest whole, as an 8-bit blend unit works it.
int scaled(int x, int y) { return (x * y + 127) / 255; }

// The same without a division, exact for the products of two levels, so
// that a row of blends vectorises.
inline std::uint32_t scaledFast(std::uint32_t x, std::uint32_t y) {
    // For 200 and 128, t is 25727, t >> 8 is 100, and (25728 + 100) >> 8 gives 100, as the
    // division does. The largest sum, for 255 by 255, is 65152 + 1 + 254 = 65407, so the same
    // steps also fit the unsigned 16-bit lanes of scaledLanes.
    const std::uint32_t t = x * y + 127;
    return (t + 1 + (t >> 8)) >> 8;
}

// Lays `colour` over the pixel by `alpha` (0 to 255). Each side of the
// blend is rounded on its own, as the window's 8-bit back buffer has it;
// the two sides never add up past 255.
void blend(std::uint8_t* p, const std::uint8_t colour[3], int alpha) {
    if (alpha <= 0) {
        return;
    }
    // The fourth byte is left alone, so a pixel keeps the alpha it had.
    for (int c = 0; c < 3; ++c) {
        p[c] = static_cast<std::uint8_t>(
            std::min(255, scaled(colour[c], alpha) + scaled(p[c], 255 - alpha)));
    }
}

// x * y / 255 rounded, on eight 16-bit lanes (scaledFast).
#if defined(__SSE2__)
inline __m128i scaledLanes(__m128i x, __m128i y) {
    // The low half of the product is the whole product here, as two levels give at most 65025. The
    // shifts must be logical ones, since values above 32767 would count as negative in an
    // arithmetic shift.
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)),
                          8);
}
#endif

// `count` bytes of a row, each blended by its own coverage (a pixel's
// coverage repeated for its four bytes); alpha stays opaque (255 blended
// over 255 is 255 at every coverage).
void blendRow(std::uint8_t* p, const std::uint8_t* coverage, int count,
              const std::uint8_t colour[4]) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time.
    std::uint32_t word = 0;
    // The colour's four bytes are repeated across the register and widened to 16 bits, which makes
    // two whole pixels. The same register therefore serves both the low and the high half of a
    // block.
    std::memcpy(&word, colour, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(word)), zero);
    for (; i + 16 <= count; i += 16) {
        // Unaligned loads are needed because clipping can start a row at any pixel.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i aLow = _mm_unpacklo_epi8(a, zero);
        const __m128i aHigh = _mm_unpackhi_epi8(a, zero);
        const __m128i low =
            _mm_add_epi16(scaledLanes(c, aLow),
                          scaledLanes(_mm_unpacklo_epi8(px, zero), _mm_sub_epi16(full, aLow)));
        const __m128i high =
            _mm_add_epi16(scaledLanes(c, aHigh),
                          scaledLanes(_mm_unpackhi_epi8(px, zero), _mm_sub_epi16(full, aHigh)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(low, high));
    }
#endif
    // Takes what is left after the blocks of 16, or the whole row without SSE2. Blocks advance i
    // by 16, so i & 3 still picks the right channel; this relies on p and coverage both starting
    // at a pixel's first byte.
    for (; i < count; ++i) {
        const std::uint32_t a = coverage[i];
        p[i] = static_cast<std::uint8_t>(scaledFast(colour[i & 3], a) + scaledFast(p[i], 255 - a));
    }
}

void fillBox(PixelImage& out, const Compositor::Box& clip, float left, float top, float right,
             float bottom, const std::uint8_t colour[3], int alpha) {
    // With edges 2.5 and 5.5, firstCovered gives 2 and 5, so pixels 2, 3 and 4 are filled. A box
    // starting at 5.5 begins at pixel 5, so neighbours that share an edge neither overlap nor
    // leave a gap.
    const int x0 = std::max(firstCovered(left), clip.left);
    const int x1 = std::min(firstCovered(right), clip.right);
    const int y0 = std::max(firstCovered(top), clip.top);
    const int y1 = std::min(firstCovered(bottom), clip.bottom);
    // An empty height needs no test here, as the row loop then does not run.
    if (x1 <= x0 || alpha <= 0) {
        return;
    }
    const std::uint8_t pixel[4] = {colour[0], colour[1], colour[2], 255};
    std::uint32_t word = 0;
    std::memcpy(&word, pixel, 4);
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* p = out.at(x0, y);
        // Full cover writes whole pixels, alpha included, without reading what was there. Partial
        // cover has to go through blend.
        if (alpha >= 255) {
            for (int x = 0; x < x1 - x0; ++x) {
                std::memcpy(p + 4 * x, &word, 4);
            }
        } else {
            for (int x = 0; x < x1 - x0; ++x) {
                blend(p + 4 * x, colour, alpha);
            }
        }
    }
}

} // namespace

void Compositor::useSheet(const Tileset& tileset) {
    // A sheet that failed to load counts as known too, so it is neither read nor logged again
    // until the settings name a different tileset.
    if (sheetKnown && tileset == sheet.tileset) {
        return;
    }
    sheetKnown = true;
    // Resetting first leaves usable false on the early returns below, and drawCell then falls back
    // to shapes and the font.
    sheet = Sheet();
    sheet.tileset = tileset;
    if (tileset.path.empty()) {
        return;
    }
    PixelImage image;
    // Found where the window finds it: the working folder, then the program's.
    if (PngFile::read(findAsset(tileset.path), image) != 0) {
        if (quiet) {
            return;
        }
        LogManager::getInstance().writeLog(
            "Compositor: Tile sheet '%s' cannot be read; drawing with the font.",
            tileset.path.c_str());
        return;
    }
    prepareSheet(std::move(image));
}

void Compositor::useSheetPixels(const Tileset& tileset, PixelImage image) {
    // Marking the sheet as known makes useSheet return early for an equal tileset, so these pixels
    // stay in use and no file is read. Settings with a different tileset replace them.
    sheetKnown = true;
    sheet = Sheet();
    sheet.tileset = tileset;
    prepareSheet(std::move(image));
}

void Compositor::useBaked(std::shared_ptr<const BakedGlyphs> baked) {
    atlas.useBaked(std::move(baked));
}

void Compositor::prepareSheet(PixelImage image) {
    // The caller must have stored the tileset in sheet already. The size check matters to
    // drawTile, which works out texel positions from the tileset's numbers without testing them
    // against the image.
    const Tileset& tileset = sheet.tileset;
    if (tileset.columns < 1 || tileset.rows < 1 || tileset.tileWidth < 1 ||
        tileset.tileHeight < 1 || image.getWidth() != tileset.columns * tileset.tileWidth ||
        image.getHeight() != tileset.rows * tileset.tileHeight) {
        if (quiet) {
            return;
        }
        LogManager::getInstance().writeLog(
            "Compositor: Tile sheet '%s' is %d x %d pixels, not %d x %d tiles of %d x %d; "
            "drawing with the font.",
            tileset.path.c_str(), image.getWidth(), image.getHeight(), tileset.columns,
            tileset.rows, tileset.tileWidth, tileset.tileHeight);
        return;
    }
    if (tileset.colouring == TileColouring::TINTED) {
        std::vector<std::uint8_t>& px = image.bytes();
        // One pixel that is not fully opaque, anywhere in the sheet, means its own alpha is used
        // for the whole sheet.
        bool opaque = true;
        for (std::size_t i = 3; i < px.size() && opaque; i += 4) {
            opaque = px[i] == 255;
        }
        for (std::size_t i = 0; i < px.size(); i += 4) {
            if (opaque) {
                // The grey level is the rounded mean of the channels: 10, 20 and 32 give 63 / 3 =
                // 21. Black becomes clear and white solid. It must be taken before the colours are
                // overwritten with white below.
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
    // Tiles are numbered along the rows: with 16 columns of 8-pixel tiles, tile 35 is in column 3
    // of row 2, so tx is 24.
    const int tx = (tile % t.columns) * t.tileWidth;
    const int ty = (tile / t.columns) * t.tileHeight;
    // Texels per output pixel, for nearest-texel sampling at pixel centres. An 8-pixel tile over a
    // 16-pixel cell gives 0.5, so the pixel at offset 5 reads texel floor(5.5 * 0.5) = 2.
    const float across = static_cast<float>(t.tileWidth) / (right - left);
    const float down = static_cast<float>(t.tileHeight) / (bottom - top);
    const int x0 = std::max(firstCovered(left), clip.left);
    const int x1 = std::min(firstCovered(right), clip.right);
    const int y0 = std::max(firstCovered(top), clip.top);
    const int y1 = std::min(firstCovered(bottom), clip.bottom);
    const std::uint8_t tint[3] = {colour.r, colour.g, colour.b};
    for (int y = y0; y < y1; ++y) {
        // The upper limit here and the lower one where the texel is fetched keep float rounding at
        // the tile's edges from picking up a neighbouring tile.
        const int v =
            std::min(t.tileHeight - 1,
                     static_cast<int>(std::floor((static_cast<float>(y) + 0.5f - top) * down)));
        for (int x = x0; x < x1; ++x) {
            const int u = std::min(
                t.tileWidth - 1,
                static_cast<int>(std::floor((static_cast<float>(x) + 0.5f - left) * across)));
            const std::uint8_t* texel = sheet.pixels.at(tx + std::max(u, 0), ty + std::max(v, 0));
            const int alpha = texel[3];
            // A tinted sheet supplies just the alpha and the cell's foreground gives the colour;
            // otherwise the texel gives both.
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
    // x and y are the glyph's origin, not the cell's corner. The background, tiles, shapes and
    // missing-glyph box are placed from left and top, while font glyphs are placed from x and y.
    const float left = x + geometry.backgroundLeft();
    const float top = y + geometry.backgroundTop();
    const std::uint8_t background[3] = {cell.background.r, cell.background.g, cell.background.b};
    fillBox(out, clip, left, top, left + cw, top + chh, background, 255);
    const char32_t ch = cell.ch;
    const std::uint8_t fore[3] = {cell.foreground.r, cell.foreground.g, cell.foreground.b};
    // A sheet's own tile first, then what the engine draws itself, then
    // the fonts.
    if (sheet.usable) {
        // A negative index means the sheet has no tile for this character, which then goes on to
        // the shapes and the font.
        const int tile = sheet.tileset.charmap.tileOf(ch, sheet.tileset.tileCount());
        if (tile >= 0) {
            drawTile(out, geometry, tile, left, top, cell.foreground);
            return;
        }
    }
    if (ch >= FIRST_SHAPE && ch <= LAST_SHAPE && isShapeGlyph(ch)) {
        const std::size_t at = ch - FIRST_SHAPE;
        // Shapes are built on first use, at the cell size that prepareShapes recorded. The slot is
        // marked known separately because an empty list could not tell an unbuilt shape from one
        // without rectangles.
        if (!shapeKnown[at]) {
            glyphShapes(ch, shapeWidth, shapeHeight, shapes[at]);
            shapeKnown[at] = true;
        }
        for (const ShapeRect& r : shapes[at]) {
            const float l = left + static_cast<float>(r.left);
            const float t = top + static_cast<float>(r.top);
            fillBox(out, clip, l, t, l + static_cast<float>(r.width),
                    t + static_cast<float>(r.height), fore, r.coverage);
        }
        return;
    }
    const Spread& g = spreadOf(ch);
    // A character the font lacks is drawn as four filled edges, given as left, top, right and
    // bottom relative to the background's corner.
    if (!g.found) {
        float edges[4][4];
        missingBoxEdges(geometry.cellWidth(), geometry.cellHeight(), edges);
        for (const auto& e : edges) {
            fillBox(out, clip, left + e[0], top + e[1], left + e[2], top + e[3], fore, 255);
        }
        return;
    }
    // Recorded before clipping, so a glyph that is partly cut off still counts with its full
    // reach.
    noteReach(geometry, g);
    // Cells and glyph tops lie on whole pixels.
    const int ox = static_cast<int>(std::lround(x)) + g.left;
    const int oy = static_cast<int>(std::lround(y)) + g.top;
    const int x0 = std::max(ox, clip.left);
    const int x1 = std::min(ox + g.paddedWidth, clip.right);
    const int y0 = std::max(oy, clip.top);
    const int y1 = std::min(oy + g.height, clip.bottom);
    // This also stops a glyph without pixels, whose padded width is 0, before its empty coverage
    // buffer is indexed.
    if (x1 <= x0) {
        return;
    }
    const std::uint8_t opaque[4] = {fore[0], fore[1], fore[2], 255};
    const std::size_t stride = static_cast<std::size_t>(g.paddedWidth) * 4;
    for (int py = y0; py < y1; ++py) {
        // The source starts where clipping cut the glyph. With a padded width of 12 the stride is
        // 48, so losing 3 rows at the top and 2 pixels at the left starts at byte 3 * 48 + 2 * 4 =
        // 152.
        blendRow(out.at(x0, py),
                 &g.rgba[static_cast<std::size_t>(py - oy) * stride +
                         static_cast<std::size_t>(x0 - ox) * 4],
                 (x1 - x0) * 4, opaque);
    }
}

const Compositor::Spread& Compositor::spreadOf(char32_t ch) {
    // lowKnown has no entries until prepare has run, so prepare must come before any glyph
    // look-up.
    if (ch < 256 && lowKnown[ch]) {
        return lowSpreads[ch];
    }
    if (ch >= 256) {
        const auto found = spreads.find(ch);
        if (found != spreads.end()) {
            return found->second;
        }
    }
    // The atlas must already be at the current font and size, since the result is stored under the
    // code point alone. prepare keeps the two in step by emptying both stores when either changes.
    const GlyphAtlas::Glyph& g = atlas.glyph(ch);
    Spread s;
    s.left = g.left;
    s.top = g.top;
    s.width = g.width;
    s.height = g.height;
    s.found = g.found;
    // Rows padded with blank pixels to whole blocks of four: a blank pixel
    // blends to what was there, and no row has a slow tail.
    s.paddedWidth = (g.width + 3) / 4 * 4;
    // A width of 5 is padded to 8, and 8 stays 8. The zero fill is what makes the extra pixels
    // blank.
    s.rgba.assign(static_cast<std::size_t>(s.paddedWidth) * static_cast<std::size_t>(g.height) * 4,
                  0);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            std::uint8_t* to = &s.rgba[(static_cast<std::size_t>(y) * s.paddedWidth + x) * 4];
            to[0] = to[1] = to[2] = to[3] = g.at(x, y);
        }
    }
    if (ch < 256) {
        lowKnown[ch] = true;
        return lowSpreads[ch] = std::move(s);
    }
    // Adding to an unordered_map does not move its elements, and lowSpreads keeps its 256 slots,
    // so a returned reference holds until prepare empties the stores.
    return spreads.emplace(ch, std::move(s)).first->second;
}

int Compositor::prepareScaled(const WindowGeometry& base, int scale,
                              const DisplaySettings& settings, WindowGeometry& geometry) {
    if (scale < 1 || scale > MAX_SCALE) {
        LogManager::getInstance().writeLog("Compositor: Scale %d is not between 1 and %d.", scale,
                                           MAX_SCALE);
        return -1;
    }
    // Asks for at least one pixel per cell each way. The products are taken in long long so that a
    // large window times the scale cannot overflow int before it is compared with the limit.
    if (base.widthInCells < 1 || base.heightInCells < 1 || base.widthInPixels < base.widthInCells ||
        base.heightInPixels < base.heightInCells ||
        static_cast<long long>(base.widthInPixels) * scale > PngFile::MAX_SIDE ||
        static_cast<long long>(base.heightInPixels) * scale > PngFile::MAX_SIDE) {
        LogManager::getInstance().writeLog(
            "Compositor: A %dx%d pixel window of %dx%d cells cannot be composed.",
            base.widthInPixels, base.heightInPixels, base.widthInCells, base.heightInCells);
        return -1;
    }
    // The pixel size grows and the cell counts stay: 640 x 400 with 80 x 25 cells at scale 2
    // becomes 1280 x 800 with 80 x 25. Glyphs are then asked for at the larger character size
    // instead of being stretched.
    geometry = WindowGeometry{base.widthInPixels * scale, base.heightInPixels * scale,
                              base.widthInCells, base.heightInCells};
    prepare(geometry, settings);
    return 0;
}

int Compositor::compose(const CellGrid& grid, bool shownFrame, const WindowGeometry& base,
                        int scale, const DisplaySettings& settings, PixelImage& out) {
    WindowGeometry geometry{};
    // This comes before out is touched, so a refused scale or geometry leaves the picture
    // unchanged.
    if (prepareScaled(base, scale, settings, geometry) != 0) {
        return -1;
    }
    out.reset(geometry.widthInPixels, geometry.heightInPixels);
    // The clip may still hold a small area from an earlier partial redraw, so it has to be set
    // again before drawing.
    clip = Box{0, 0, out.getWidth(), out.getHeight()};
    // A null pointer selects the cells; a list that is present but empty is still used, and draws
    // nothing.
    const std::vector<CellGrid::Draw>* draws = shownFrame ? grid.shownDraws() : grid.drawnDraws();
    if (draws != nullptr) {
        drawDraws(*draws, geometry, out);
    } else {
        drawCells(grid, shownFrame, geometry, 0, 0, grid.getColumns(), grid.getRows(), out);
    }
    return 0;
}

int Compositor::recompose(const CellGrid& grid, bool shownFrame, const WindowGeometry& base,
                          int scale, const DisplaySettings& settings, const Box& cells,
                          PixelImage& out, Box& drawn) {
    WindowGeometry geometry{};
    if (prepareScaled(base, scale, settings, geometry) != 0) {
        return -1;
    }
    if (out.getWidth() != geometry.widthInPixels || out.getHeight() != geometry.heightInPixels) {
        drawn = Box{0, 0, geometry.widthInPixels, geometry.heightInPixels};
        return compose(grid, shownFrame, base, scale, settings, out);
    }
    const int cw = geometry.cellWidth();
    const int chh = geometry.cellHeight();
    const int column0 = std::max(cells.left, 0);
    const int row0 = std::max(cells.top, 0);
    const int column1 = std::min(cells.right, grid.getColumns());
    const int row1 = std::min(cells.bottom, grid.getRows());
    drawn = Box{};
    if (column0 >= column1 || row0 >= row1) {
        return 0;
    }
    // The cells' glyphs first, so that the area holds how far they reach;
    // what they covered before reached no farther than what was drawn.
    for (int row = row0; row < row1; ++row) {
        for (int column = column0; column < column1; ++column) {
            const CellGrid::Cell cell =
                shownFrame ? grid.shownAt(column, row) : grid.drawnAt(column, row);
            noteReach(geometry, cell);
        }
    }
    // A classic cell's background sits a fifth of a cell off its box.
    const int byX = farthest + cw / 5 + 1;
    const int byY = farthest + chh / 5 + 1;
    clip = Box{std::max(column0 * cw - byX, 0), std::max(row0 * chh - byY, 0),
               std::min(column1 * cw + byX, out.getWidth()),
               std::min(row1 * chh + byY, out.getHeight())};
    drawn = clip;
    // Blank cells paint nothing, so an erased character would stay visible without this. It also
    // keeps soft glyph edges from being blended onto their earlier selves.
    out.blacken(clip.left, clip.top, clip.right, clip.bottom);
    // Every cell that may reach into the area, in reading order.
    const int aroundX = 1 + (byX + cw - 1) / cw;
    const int aroundY = 1 + (byY + chh - 1) / chh;
    drawCells(grid, shownFrame, geometry, std::max(column0 - aroundX, 0),
              std::max(row0 - aroundY, 0), std::min(column1 + aroundX, grid.getColumns()),
              std::min(row1 + aroundY, grid.getRows()), out);
    return 0;
}

int Compositor::recomposeDraws(const std::vector<CellGrid::Draw>& before,
                               const std::vector<CellGrid::Draw>& now, const WindowGeometry& base,
                               int scale, const DisplaySettings& settings, PixelImage& out,
                               std::vector<Box>& drawn) {
    drawn.clear();
    WindowGeometry geometry{};
    if (prepareScaled(base, scale, settings, geometry) != 0) {
        return -1;
    }
    const Box all{0, 0, geometry.widthInPixels, geometry.heightInPixels};
    if (out.getWidth() != all.right || out.getHeight() != all.bottom) {
        out.reset(all.right, all.bottom);
        clip = all;
        drawDraws(now, geometry, out);
        drawn.push_back(all);
        return 0;
    }
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    // The position must be worked out exactly as for drawing, here and in drawDraws, or the box
    // would not cover the pixels painted.
    const auto boxOf = [&](const CellGrid::Draw& d) {
        return reach(geometry, d.x * cw, d.y * chh + geometry.glyphTop(), d.ch);
    };
    // What each draw of this frame may touch; what changed, old and new.
    std::vector<Box> touches;
    touches.reserve(now.size());
    for (const CellGrid::Draw& d : now) {
        touches.push_back(boxOf(d));
    }
    std::vector<Box> changed;
    // Draws are compared by index, so one inserted at the front shifts the rest. Going from A, B,
    // C to X, A, B, C differs at all four places and gives 3 old and 4 new boxes.
    for (std::size_t i = 0; i < std::max(before.size(), now.size()); ++i) {
        if (i < before.size() && i < now.size() && before[i] == now[i]) {
            continue;
        }
        // The old box is needed to erase what was there and the new one to show what is there now;
        // a draw that moved has both.
        if (i < before.size()) {
            changed.push_back(boxOf(before[i]));
        }
        if (i < now.size()) {
            changed.push_back(touches[i]);
        }
    }
    // Many small changes cost more one by one than as the box around them.
    constexpr std::size_t MOST_BOXES = 64;
    if (changed.size() > MOST_BOXES) {
        Box around = changed.front();
        for (const Box& b : changed) {
            around = Box{std::min(around.left, b.left), std::min(around.top, b.top),
                         std::max(around.right, b.right), std::max(around.bottom, b.bottom)};
        }
        changed.assign(1, around);
    }
    // Areas may overlap. Each is blackened and rebuilt from the full list of draws, so pixels
    // covered twice end up the same as pixels covered once.
    for (const Box& wanted : changed) {
        const Box area{std::max(wanted.left, 0), std::max(wanted.top, 0),
                       std::min(wanted.right, all.right), std::min(wanted.bottom, all.bottom)};
        if (area.right <= area.left || area.bottom <= area.top) {
            continue;
        }
        out.blacken(area.left, area.top, area.right, area.bottom);
        // Every draw touching the area, in order, kept inside it.
        for (std::size_t i = 0; i < now.size(); ++i) {
            const Box& t = touches[i];
            // Right and bottom are exclusive, so boxes that merely share an edge do not meet: one
            // spanning 10 to 20 does not touch an area spanning 20 to 30.
            if (t.left < area.right && area.left < t.right && t.top < area.bottom &&
                area.top < t.bottom) {
                const CellGrid::Draw& d = now[i];
                drawCellInto(out, geometry, d.x * cw, d.y * chh + geometry.glyphTop(),
                             CellGrid::Cell{d.ch, d.foreground, d.background, 0}, area);
            }
        }
        drawn.push_back(area);
    }
    return 0;
}

void Compositor::noteReach(const WindowGeometry& geometry, const CellGrid::Cell& cell) {
    // Skips what cannot spill: blank cells are not drawn from the grid, and shapes stay on the
    // background.
    if (cell == CellGrid::Cell() ||
        (cell.ch >= FIRST_SHAPE && cell.ch <= LAST_SHAPE && isShapeGlyph(cell.ch))) {
        return;
    }
    if (sheet.usable && sheet.tileset.charmap.tileOf(cell.ch, sheet.tileset.tileCount()) >= 0) {
        return;
    }
    const Spread& g = spreadOf(cell.ch);
    if (g.found) {
        noteReach(geometry, g);
    }
}

void Compositor::noteReach(const WindowGeometry& geometry, const Spread& g) {
    if (g.width > 0 && g.height > 0) {
        // The terms are the overhangs at the left, top, right and bottom, negative where the glyph
        // stays inside. A glyph at left 1 and 12 wide in a 10-pixel cell reaches 1 + 12 - 10 = 3
        // pixels to the right.
        farthest = std::max(
            {farthest, -g.left, -g.top - static_cast<int>(std::floor(geometry.glyphTop())),
             g.left + g.width - geometry.cellWidth(), g.top + g.height - geometry.cellHeight()});
    }
}

void Compositor::drawDraws(const std::vector<CellGrid::Draw>& draws, const WindowGeometry& geometry,
                           PixelImage& out) {
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    // Blank draws are not skipped here, unlike blank cells in drawCells: a space still lays its
    // background over earlier draws.
    for (const CellGrid::Draw& d : draws) {
        drawCell(out, geometry, d.x * cw, d.y * chh + geometry.glyphTop(),
                 CellGrid::Cell{d.ch, d.foreground, d.background, 0});
    }
}

void Compositor::drawCells(const CellGrid& grid, bool shownFrame, const WindowGeometry& geometry,
                           int column0, int row0, int column1, int row1, PixelImage& out) {
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    for (int row = row0; row < row1; ++row) {
        for (int column = column0; column < column1; ++column) {
            const CellGrid::Cell cell =
                shownFrame ? grid.shownAt(column, row) : grid.drawnAt(column, row);
            // The window draws only the cells a game drew: a blank one
            // leaves a neighbour's spill and the black beneath as they are.
            if (cell == CellGrid::Cell()) {
                continue;
            }
            // glyphTop moves from the row's top to the glyph origin that drawCell expects.
            drawCell(out, geometry, static_cast<float>(column) * cw,
                     static_cast<float>(row) * chh + geometry.glyphTop(), cell);
        }
    }
}

} // namespace tq::platform

namespace tq::platform {

void Compositor::prepareShapes(const WindowGeometry& geometry) {
    // The empty test covers the first call. Rectangles and reach are measured in pixels of one
    // cell size, so a new size discards both.
    if (geometry.cellWidth() != shapeWidth || geometry.cellHeight() != shapeHeight ||
        shapes.empty()) {
        shapeWidth = geometry.cellWidth();
        shapeHeight = geometry.cellHeight();
        shapes.assign(LAST_SHAPE - FIRST_SHAPE + 1, {});
        shapeKnown.assign(LAST_SHAPE - FIRST_SHAPE + 1, false);
        farthest = 0;
    }
}

void Compositor::prepare(const WindowGeometry& geometry, const DisplaySettings& settings) {
    // A missing default font goes unsaid, as in the window.
    atlas.useFont(settings.fontFile, quiet || !settings.fontChosen);
    atlas.setCharacterSize(geometry.characterSize());
    // An unchanged font and size keep the spread glyphs, so calling this for each frame does not
    // rebuild them. The empty test forces the tables to be sized the first time.
    if (lowKnown.empty() || spreadFont != settings.fontFile ||
        spreadSize != geometry.characterSize()) {
        spreadFont = settings.fontFile;
        spreadSize = geometry.characterSize();
        lowSpreads.assign(256, Spread());
        lowKnown.assign(256, false);
        spreads.clear();
    }
    useSheet(settings.tileset);
    prepareShapes(geometry);
}

void Compositor::drawCellInto(PixelImage& out, const WindowGeometry& geometry, float x, float y,
                              const CellGrid::Cell& cell, const Box& within) {
    // Cutting the clip to the picture as well lets callers pass boxes that hang over its edges;
    // the drawing loops test against the clip alone.
    clip = Box{std::max(within.left, 0), std::max(within.top, 0),
               std::min(within.right, out.getWidth()), std::min(within.bottom, out.getHeight())};
    if (clip.right > clip.left && clip.bottom > clip.top) {
        drawCell(out, geometry, x, y, cell);
    }
}

Compositor::Box Compositor::reach(const WindowGeometry& geometry, float x, float y, char32_t ch) {
    const float left = x + geometry.backgroundLeft();
    const float top = y + geometry.backgroundTop();
    // Uses the same rounding as fillBox, so the box is exactly the pixels the background fills. It
    // is not cut to the picture and may have negative sides.
    Box box{firstCovered(left), firstCovered(top),
            firstCovered(left + static_cast<float>(geometry.cellWidth())),
            firstCovered(top + static_cast<float>(geometry.cellHeight()))};
    // Tiles, shapes and boxes stay on the background; only a font's glyph
    // reaches past it.
    const bool tile =
        sheet.usable && sheet.tileset.charmap.tileOf(ch, sheet.tileset.tileCount()) >= 0;
    if (tile || (ch >= FIRST_SHAPE && ch <= LAST_SHAPE && isShapeGlyph(ch))) {
        return box;
    }
    const Spread& g = spreadOf(ch);
    if (g.found && g.width > 0 && g.height > 0) {
        // The origin is rounded as in drawCell. The real width is enough, since the padding pixels
        // have no coverage: a background from 20 to 30 with a glyph at 18, 14 wide, gives 18 to
        // 32.
        const int ox = static_cast<int>(std::lround(x)) + g.left;
        const int oy = static_cast<int>(std::lround(y)) + g.top;
        box.left = std::min(box.left, ox);
        box.top = std::min(box.top, oy);
        box.right = std::max(box.right, ox + g.width);
        box.bottom = std::max(box.bottom, oy + g.height);
    }
    return box;
}

} // namespace tq::platform
