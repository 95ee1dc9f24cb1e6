/*
 * Decides what each code point is drawn from, and turns a tile sheet image into a texture with a
 * quad for each visible tile. other() remembers the answers of resolve(), which tries the sheet,
 * the chosen font, the built-in font, then a replacement character and last a box. useFont() and
 * openSheet() change what the answers rest on, so both clear them first. openSheet() also measures
 * the visible part of each tile, to which tileQuad() later trims the quad.
 */
#include "engine/platform/window/GlyphSources.h"

#include <algorithm>
#include <vector>

#include "engine/core/LogManager.h"
#include "engine/platform/GlyphShapes.h"
#include "engine/platform/pixels/EmbeddedFont.h"
#include "engine/platform/sfml/SfmlSeam.h"

namespace tq::platform {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// A game drawing text of any origin could name thousands of code points;
// after these many the log names no more.
constexpr std::size_t NAMED_MAX = 64;

// Rows above the tiles in the sheet's texture: the white block's.
constexpr unsigned WHITE_ROWS = 2;

// What a font draws as nothing at all, whatever its map says.
bool drawsNothing(char32_t c) { return c == U' ' || c == U'\n' || c == U'\t' || c == U'\r'; }

} // namespace

GlyphSources::GlyphSources()
    : lowKnown{}, primaryIsBuiltIn(true), fallbackTried(false), tileCount(0) {}

GlyphSources::~GlyphSources() = default;

// The set of code points already logged is kept, so a change of font or sheet does not name them
// again.
void GlyphSources::forget() {
    std::fill(std::begin(lowKnown), std::end(lowKnown), false);
    others.clear();
}

// When the file cannot be opened, primary.has() says true for everything, so resolve() leaves each
// code point without a tile to the font.
void GlyphSources::useFont(const std::string& file, bool builtIn) {
    forget();
    primaryIsBuiltIn = builtIn;
    if (builtIn) {
        primary.openMemory(EMBEDDED_FONT, EMBEDDED_FONT_SIZE);
    } else {
        primary.openFile(file);
    }
}

// The built-in font cannot stand in for itself, hence false when it is the chosen one. Otherwise
// it is loaded on first need and tried only once; fallback is set only if the coverage opened too,
// so a non-null fallback means builtInCoverage can be asked.
bool GlyphSources::openFallback() {
    if (primaryIsBuiltIn) {
        return false;
    }
    if (!fallbackTried) {
        fallbackTried = true;
        auto font = std::make_unique<sf::Font>();
        if (openFontFromMemory(*font, EMBEDDED_FONT, EMBEDDED_FONT_SIZE) &&
            builtInCoverage.openMemory(EMBEDDED_FONT, EMBEDDED_FONT_SIZE)) {
            fallback = std::move(font);
        }
    }
    return fallback != nullptr;
}

// The reference points into the remembered answers and must not be held past useFont() or
// openSheet().
const GlyphSources::Source& GlyphSources::other(char32_t codePoint) {
    const auto found = others.find(codePoint);
    if (found != others.end()) {
        return found->second;
    }
    return others.emplace(codePoint, resolve(codePoint)).first->second;
}

GlyphSources::Source GlyphSources::resolve(char32_t codePoint) {
    Source source;
    source.drawn = codePoint;
    if (sheet) {
        source.tile = tileset.charmap.tileOf(codePoint, tileCount);
        if (source.tile >= 0) {
            source.kind = Kind::TILE;
            return source;
        }
    }
    // The engine draws box-drawing and block glyphs itself, whatever the font.
    if (drawsNothing(codePoint) || isShapeGlyph(codePoint) || primary.has(codePoint)) {
        return source;
    }
    if (openFallback() && builtInCoverage.has(codePoint)) {
        source.kind = Kind::FALLBACK;
        return source;
    }
    const char* how = "a box";
    if (primary.has(REPLACEMENT)) {
        source.drawn = REPLACEMENT;
        how = "U+FFFD";
    } else if (openFallback() && builtInCoverage.has(REPLACEMENT)) {
        source.kind = Kind::FALLBACK;
        source.drawn = REPLACEMENT;
        how = "U+FFFD";
    } else {
        source.kind = Kind::BOX;
    }
    // The insert fails for a code point logged before. The first 64 are named; the 65th makes the
    // size 65, which writes the closing message and shuts this branch for good.
    if (named.size() <= NAMED_MAX && named.insert(codePoint).second) {
        LogManager& log = LogManager::getInstance();
        if (named.size() <= NAMED_MAX) {
            log.writeLog("WindowBackend: No glyph for U+%04X in the font; drawn as %s.",
                         static_cast<unsigned>(codePoint), how);
        } else {
            log.writeLog("WindowBackend: More code points have no glyph in the font; they are "
                         "not named.");
        }
    }
    return source;
}

// Returns 0 when the sheet is ready or none was asked for, -1 when it failed. The old sheet and
// tile count go first, so after a failure resolve() finds no sheet and uses the font.
int GlyphSources::openSheet(const Tileset& chosen) {
    forget();
    sheet.reset();
    tileCount = 0;
    tileset = chosen;
    if (chosen.path.empty()) {
        return 0;
    }
    LogManager& log = LogManager::getInstance();
    sf::Image image;
    if (!image.loadFromFile(chosen.path)) {
        log.writeLog("WindowBackend: Tile sheet '%s' cannot be read; drawing with the font.",
                     chosen.path.c_str());
        return -1;
    }
    const unsigned width = image.getSize().x;
    const unsigned height = image.getSize().y;
    // Counts and sizes are checked for at least 1 before the casts, where a negative product would
    // become a huge unsigned number. 16 x 16 tiles of 8 x 12 need an image of exactly 128 x 192.
    if (chosen.columns < 1 || chosen.rows < 1 || chosen.tileWidth < 1 || chosen.tileHeight < 1 ||
        width != static_cast<unsigned>(chosen.columns * chosen.tileWidth) ||
        height != static_cast<unsigned>(chosen.rows * chosen.tileHeight)) {
        log.writeLog("WindowBackend: Tile sheet '%s' is %u x %u pixels, not %d x %d tiles of "
                     "%d x %d; drawing with the font.",
                     chosen.path.c_str(), width, height, chosen.columns, chosen.rows,
                     chosen.tileWidth, chosen.tileHeight);
        return -1;
    }
    // An image one pixel wide still needs room for the white block's two columns.
    const unsigned textureWidth = std::max(width, WHITE_ROWS);
    const unsigned textureHeight = height + WHITE_ROWS;
    const unsigned largest = sf::Texture::getMaximumSize();
    if (textureWidth > largest || textureHeight > largest) {
        log.writeLog("WindowBackend: Tile sheet '%s' is larger than the %u pixels a texture "
                     "takes here; drawing with the font.",
                     chosen.path.c_str(), largest);
        return -1;
    }
    // The tiles below two rows that start with the white block backgrounds
    // sample, as on a font's page.
    std::vector<std::uint8_t> pixels(std::size_t{textureWidth} * textureHeight * 4, 0);
    const std::uint8_t* from = image.getPixelsPtr();
    // Row by row, because the texture can be wider than the image; image row 0 lands in texture
    // row 2.
    for (unsigned y = 0; y < height; ++y) {
        std::copy(from + std::size_t{y} * width * 4, from + std::size_t{y + 1} * width * 4,
                  pixels.data() + (std::size_t{y + WHITE_ROWS} * textureWidth) * 4);
    }
    if (chosen.colouring == TileColouring::TINTED) {
        // The foreground shows through the tile's alpha; a sheet with no
        // transparency at all (white on black) through its grey level.
        bool opaque = true;
        for (std::size_t i = 3; i < std::size_t{width} * height * 4 && opaque; i += 4) {
            opaque = from[i] == 255;
        }
        for (unsigned y = WHITE_ROWS; y < textureHeight; ++y) {
            std::uint8_t* p = pixels.data() + std::size_t{y} * textureWidth * 4;
            for (unsigned x = 0; x < width; ++x, p += 4) {
                if (opaque) {
                    // Adding 1 rounds the mean to the nearest: 10, 11, 11 gives 33 / 3 = 11
                    // instead of 10. The grey must be taken before the colour is overwritten with
                    // white.
                    p[3] = static_cast<std::uint8_t>((p[0] + p[1] + p[2] + 1) / 3);
                }
                p[0] = p[1] = p[2] = 255;
            }
        }
    }
    for (unsigned y = 0; y < WHITE_ROWS; ++y) {
        for (unsigned x = 0; x < WHITE_ROWS; ++x) {
            std::fill_n(pixels.data() + (std::size_t{y} * textureWidth + x) * 4, 4,
                        std::uint8_t{255});
        }
    }
    const int tw = chosen.tileWidth;
    const int th = chosen.tileHeight;
    shown.assign(static_cast<std::size_t>(chosen.columns) * static_cast<std::size_t>(chosen.rows),
                 Shown{0, 0, 0, 0});
    for (int tile = 0; tile < chosen.columns * chosen.rows; ++tile) {
        const int x0 = (tile % chosen.columns) * tw;
        const int y0 = (tile / chosen.columns) * th + static_cast<int>(WHITE_ROWS);
        // Start values of an empty box: a tile with no visible pixel keeps left at tw and right at
        // 0, which tileQuad() takes as nothing to draw. Right and bottom end one past the last
        // visible pixel. Alpha is read from the prepared pixels, so black in an opaque tinted
        // sheet counts as empty.
        int left = tw;
        int top = th;
        int right = 0;
        int bottom = 0;
        for (int y = 0; y < th; ++y) {
            const std::uint8_t* row =
                pixels.data() + (static_cast<std::size_t>(y0 + y) * textureWidth + x0) * 4;
            for (int x = 0; x < tw; ++x) {
                if (row[x * 4 + 3] != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
            }
        }
        shown[static_cast<std::size_t>(tile)] =
            Shown{static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top),
                  static_cast<std::uint16_t>(right), static_cast<std::uint16_t>(bottom)};
    }
    sf::Image prepared;
    imageFromPixels(prepared, textureWidth, textureHeight, pixels.data());
    auto texture = std::make_unique<sf::Texture>();
    if (!texture->loadFromImage(prepared)) {
        log.writeLog("WindowBackend: Tile sheet '%s' cannot be made a texture; drawing with the "
                     "font.",
                     chosen.path.c_str());
        return -1;
    }
    // Stretched to the cell pixel for pixel, never blurred.
    texture->setSmooth(false);
    // Set only now that nothing can fail any more, so a sheet that is present has its tile count
    // and boxes.
    sheet = std::move(texture);
    tileCount = chosen.columns * chosen.rows;
    return 0;
}

// The tile must belong to the current sheet, as the index is not checked. With 8 x 12 tiles, a 16
// x 24 cell at (100, 50) and a visible box from (1, 2) to (7, 10), the scale is 2 and the quad
// runs from (102, 54) to (114, 70). Tile 17 of 16 columns then samples u 9 to 15 and v 16 to 24,
// in texture pixels that count the two white rows.
bool GlyphSources::tileQuad(int tile, float left, float top, float cellWidth, float cellHeight,
                            TileQuad& quad) const {
    const Shown& s = shown[static_cast<std::size_t>(tile)];
    if (s.right <= s.left) {
        return false;
    }
    const float u = static_cast<float>((tile % tileset.columns) * tileset.tileWidth);
    const float v = static_cast<float>((tile / tileset.columns) * tileset.tileHeight + WHITE_ROWS);
    const float across = cellWidth / static_cast<float>(tileset.tileWidth);
    const float down = cellHeight / static_cast<float>(tileset.tileHeight);
    quad.left = left + static_cast<float>(s.left) * across;
    quad.right = left + static_cast<float>(s.right) * across;
    quad.top = top + static_cast<float>(s.top) * down;
    quad.bottom = top + static_cast<float>(s.bottom) * down;
    quad.u1 = u + static_cast<float>(s.left);
    quad.u2 = u + static_cast<float>(s.right);
    quad.v1 = v + static_cast<float>(s.top);
    quad.v2 = v + static_cast<float>(s.bottom);
    return true;
}

} // namespace tq::platform
