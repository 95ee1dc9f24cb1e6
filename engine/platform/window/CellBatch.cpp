#include "engine/platform/window/CellBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/window/GlyphSources.h"

namespace tq::platform {

namespace {

// Room for a full screen: two quads of six vertices per cell.
constexpr std::size_t RESERVED_VERTICES = 80 * 24 * 12;

constexpr std::size_t QUAD = 6;

// Quads per draw call. Mesa's software driver gives every draw call vertex
// storage of its own, so one call for a whole screen pays fresh pages for
// every vertex; calls of this size reuse theirs (peer_bench: an every-cell
// frame takes about two thirds of the time of one big call).
constexpr std::size_t QUADS_PER_DRAW = 64;

constexpr int TILE = 2;

int floorTile(int pixel) { return pixel >= 0 ? pixel / TILE : -((-pixel + TILE - 1) / TILE); }

// Far off and NaN edges stay within reach of an int (NaN counts as far left,
// which covers nothing).
constexpr float FAR_PIXEL = 1.0e8f;
int pixelAt(float edge, bool up) {
    if (!(edge > -FAR_PIXEL)) {
        return -static_cast<int>(FAR_PIXEL);
    }
    if (edge > FAR_PIXEL) {
        return static_cast<int>(FAR_PIXEL);
    }
    return static_cast<int>(up ? std::ceil(edge) : std::floor(edge));
}

// A pixel is covered when its centre is. Where grid pixels are window
// pixels, the first and last pixels a quad edge to edge covers are known
// but for float rounding, so an edge that stops short of the next pixel
// centre (the classic cell's backgrounds, and the lines drawn on them)
// claims no pixel of the next cell. Otherwise pixels floor(left - 0.5) to
// floor(right - 0.5) include every pixel the quad can cover.
constexpr float EDGE_MARGIN = 1.0f / 16.0f;
int firstPixel(float from, bool exact) {
    return exact ? pixelAt(from - 0.5f - EDGE_MARGIN, true) : pixelAt(from - 0.5f, false);
}
int lastPixel(float to, bool exact) {
    return exact ? pixelAt(to - 0.5f + EDGE_MARGIN, true) - 1 : pixelAt(to - 0.5f, false);
}

} // namespace

void setQuad(sf::Vertex* quad, float left, float top, float right, float bottom, float u1, float v1,
             float u2, float v2, sf::Color color) {
    quad[0] = sf::Vertex{sf::Vector2f(left, top), color, sf::Vector2f(u1, v1)};
    quad[1] = sf::Vertex{sf::Vector2f(right, top), color, sf::Vector2f(u2, v1)};
    quad[2] = sf::Vertex{sf::Vector2f(left, bottom), color, sf::Vector2f(u1, v2)};
    quad[3] = sf::Vertex{sf::Vector2f(left, bottom), color, sf::Vector2f(u1, v2)};
    quad[4] = sf::Vertex{sf::Vector2f(right, top), color, sf::Vector2f(u2, v1)};
    quad[5] = sf::Vertex{sf::Vector2f(right, bottom), color, sf::Vector2f(u2, v2)};
}

sf::Color toSfColor(Color color) {
    switch (color) {
    case BLACK: return sf::Color(0, 0, 0, 255);
    case RED: return sf::Color(255, 0, 0, 255);
    case GREEN: return sf::Color(0, 255, 0, 255);
    case YELLOW: return sf::Color(255, 255, 0, 255);
    case BLUE: return sf::Color(0, 0, 255, 255);
    case MAGENTA: return sf::Color(255, 0, 255, 255);
    case CYAN: return sf::Color(0, 255, 255, 255);
    case WHITE: return sf::Color(255, 255, 255, 255);
    }
    // Not an engine colour: draw in the default colour rather than guess.
    return sf::Color(255, 255, 255, 255);
}

sf::Color toSfColor(Rgb rgb) { return sf::Color(rgb.r, rgb.g, rgb.b, 255); }

CellBatch::CellBatch()
    : tilesX(0), tilesY(0), everythingTouched(true), wholePixels(false), mixedTextures(false),
      sources(nullptr), glyphFont(nullptr), glyphSize(0), shapeWidth(0), shapeHeight(0) {
    vertices.reserve(RESERVED_VERTICES);
    quadTextures.reserve(RESERVED_VERTICES / QUAD);
}

void CellBatch::setSources(GlyphSources* glyphSources) {
    sources = glyphSources;
    forgetGlyphs();
}

void CellBatch::addQuad(float left, float top, float right, float bottom, float u1, float v1,
                        float u2, float v2, sf::Color color, std::uint8_t texture) {
    vertices.resize(vertices.size() + QUAD);
    setQuad(&vertices[vertices.size() - QUAD], left, top, right, bottom, u1, v1, u2, v2, color);
    quadTextures.push_back(texture);
    mixedTextures = mixedTextures || texture > FONT_TEXTURE;
}

void CellBatch::cleared(unsigned width, unsigned height) {
    tilesX = static_cast<int>((width + TILE - 1) / TILE);
    tilesY = static_cast<int>((height + TILE - 1) / TILE);
    touched.assign(static_cast<std::size_t>(tilesX) * static_cast<std::size_t>(tilesY), 0);
    everythingTouched = false;
}

void CellBatch::clearTarget(sf::RenderTarget& target, const WindowGeometry& geometry) {
    target.clear(sf::Color(0, 0, 0, 255));
    cleared(static_cast<unsigned>(geometry.widthInPixels),
            static_cast<unsigned>(geometry.heightInPixels));
}

void CellBatch::assumeTouched() { everythingTouched = true; }

void CellBatch::setWholePixels(bool gridPixelsAreWindowPixels) {
    wholePixels = gridPixelsAreWindowPixels;
}

void CellBatch::touch(float left, float top, float right, float bottom) {
    if (everythingTouched) {
        return;
    }
    const int x0 = std::max(floorTile(firstPixel(left, wholePixels)), 0);
    const int x1 = std::min(floorTile(lastPixel(right, wholePixels)), tilesX - 1);
    const int y0 = std::max(floorTile(firstPixel(top, wholePixels)), 0);
    const int y1 = std::min(floorTile(lastPixel(bottom, wholePixels)), tilesY - 1);
    if (x0 > x1) {
        return; // wholly left or right of the window
    }
    for (int ty = y0; ty <= y1; ++ty) {
        std::uint8_t* row =
            &touched[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesX)];
        std::fill(row + x0, row + x1 + 1, std::uint8_t{1});
    }
}

void CellBatch::addRectangle(float x, float y, float width, float height, sf::Color color) {
    addBox(x, y, x + width, y + height, color);
}

void CellBatch::addBox(float left, float top, float right, float bottom, sf::Color color) {
    const bool black = color.r == 0 && color.g == 0 && color.b == 0 && color.a == 255;
    if (!black) {
        // Lit pixels: later black rectangles must cover them.
        touch(left, top, right, bottom);
    } else if (!everythingTouched) {
        // The touched tiles under the rectangle, as a tile box.
        const int x0 = std::max(floorTile(firstPixel(left, wholePixels)), 0);
        const int x1 = std::min(floorTile(lastPixel(right, wholePixels)), tilesX - 1);
        const int y0 = std::max(floorTile(firstPixel(top, wholePixels)), 0);
        const int y1 = std::min(floorTile(lastPixel(bottom, wholePixels)), tilesY - 1);
        int minX = tilesX;
        int maxX = -1;
        int minY = tilesY;
        int maxY = -1;
        for (int ty = y0; ty <= y1; ++ty) {
            const std::uint8_t* row =
                &touched[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesX)];
            for (int tx = x0; tx <= x1; ++tx) {
                if (row[tx] != 0) {
                    minX = std::min(minX, tx);
                    maxX = std::max(maxX, tx);
                    minY = std::min(minY, ty);
                    maxY = std::max(maxY, ty);
                }
            }
        }
        if (maxX < 0) {
            return; // black on black
        }
        // Whole-pixel clip lines never pass through a pixel centre.
        left = std::max(left, static_cast<float>(minX * TILE));
        right = std::min(right, static_cast<float>((maxX + 1) * TILE));
        top = std::max(top, static_cast<float>(minY * TILE));
        bottom = std::min(bottom, static_cast<float>((maxY + 1) * TILE));
    }
    // Texture coordinate (1, 1) lies inside the white 2 x 2 square.
    addQuad(left, top, right, bottom, 1.0f, 1.0f, 1.0f, 1.0f, color);
}

void CellBatch::forgetGlyphs() {
    for (GlyphQuad& quad : glyphs) {
        quad = GlyphQuad();
    }
    otherGlyphs.clear();
}

const CellBatch::GlyphQuad& CellBatch::glyphQuad(const sf::Font& font, unsigned characterSize,
                                                 char32_t ch) {
    if (&font != glyphFont || characterSize != glyphSize) {
        forgetGlyphs();
        glyphFont = &font;
        glyphSize = characterSize;
    }
    GlyphQuad& quad = ch < 256 ? glyphs[ch] : otherGlyphs[ch];
    if (quad.known) {
        return quad;
    }
    quad.known = true;
    std::uint32_t codePoint = ch;
    // sf::Text advances over these without drawing anything.
    if (codePoint == U' ' || codePoint == U'\n' || codePoint == U'\t' || codePoint == U'\r') {
        return quad;
    }
    const sf::Font* from = &font;
    if (sources != nullptr) {
        const GlyphSources::Source& source = sources->sourceOf(ch);
        if (source.kind == GlyphSources::Kind::TILE || source.kind == GlyphSources::Kind::BOX) {
            return quad; // drawn in its cell, by the cell's geometry
        }
        codePoint = source.drawn;
        if (source.kind == GlyphSources::Kind::FALLBACK && sources->fallbackFont() != nullptr) {
            from = sources->fallbackFont();
            quad.texture = FALLBACK_TEXTURE;
        }
    }
    const sf::Glyph& glyph = from->getGlyph(codePoint, characterSize, true);
    const Rect bounds = rectOf(glyph.bounds);
    const Rect texture = rectOf(glyph.textureRect);
    const float padding = 1.0f;
    // The text's own origin sits one character size above its baseline.
    const float baseline = static_cast<float>(characterSize);
    quad.drawn = true;
    quad.left = bounds.left - padding;
    quad.top = baseline + (bounds.top - padding);
    quad.right = bounds.left + bounds.width + padding;
    quad.bottom = baseline + (bounds.top + bounds.height + padding);
    quad.u1 = texture.left - padding;
    quad.v1 = texture.top - padding;
    quad.u2 = texture.left + texture.width + padding;
    quad.v2 = texture.top + texture.height + padding;
    return quad;
}

void CellBatch::addGlyph(const sf::Font& font, unsigned characterSize, char32_t ch, float x,
                         float y, sf::Color color) {
    const GlyphQuad& quad = glyphQuad(font, characterSize, ch);
    if (!quad.drawn) {
        return;
    }
    touch(quad.left + x, quad.top + y, quad.right + x, quad.bottom + y);
    addQuad(quad.left + x, quad.top + y, quad.right + x, quad.bottom + y, quad.u1, quad.v1, quad.u2,
            quad.v2, color, quad.texture);
}

void CellBatch::addTile(const WindowGeometry& geometry, int tile, float x, float y,
                        sf::Color color) {
    // Stretched over exactly the background's pixels.
    GlyphSources::TileQuad q{};
    if (!sources->tileQuad(tile, x + geometry.backgroundLeft(), y + geometry.backgroundTop(),
                           static_cast<float>(geometry.cellWidth()),
                           static_cast<float>(geometry.cellHeight()), q)) {
        return;
    }
    touch(q.left, q.top, q.right, q.bottom);
    addQuad(q.left, q.top, q.right, q.bottom, q.u1, q.v1, q.u2, q.v2,
            sources->ownColours() ? sf::Color(255, 255, 255, 255) : color, SHEET_TEXTURE);
}

void CellBatch::addMissingBox(const WindowGeometry& geometry, float x, float y, sf::Color color) {
    float edges[4][4];
    missingBoxEdges(geometry.cellWidth(), geometry.cellHeight(), edges);
    const float left = x + geometry.backgroundLeft();
    const float top = y + geometry.backgroundTop();
    for (const auto& e : edges) {
        touch(left + e[0], top + e[1], left + e[2], top + e[3]);
        addQuad(left + e[0], top + e[1], left + e[2], top + e[3], 1.0f, 1.0f, 1.0f, 1.0f, color);
    }
}

const std::vector<ShapeRect>* CellBatch::shapeOf(const WindowGeometry& geometry, char32_t ch) {
    if (!isShapeGlyph(ch)) {
        return nullptr;
    }
    if (geometry.cellWidth() != shapeWidth || geometry.cellHeight() != shapeHeight) {
        std::fill(std::begin(shapeKnown), std::end(shapeKnown), false);
        shapeWidth = geometry.cellWidth();
        shapeHeight = geometry.cellHeight();
    }
    const std::size_t at = ch - FIRST_SHAPE;
    if (!shapeKnown[at]) {
        glyphShapes(ch, shapeWidth, shapeHeight, shapes[at]);
        shapeKnown[at] = true;
    }
    return &shapes[at];
}

bool CellBatch::addShape(const WindowGeometry& geometry, char32_t ch, float x, float y,
                         sf::Color color) {
    const std::vector<ShapeRect>* rects = shapeOf(geometry, ch);
    if (rects == nullptr) {
        return false;
    }
    // Whole pixels from the background's corner, as the per-character path
    // places its rectangles.
    const float cellLeft = x + geometry.backgroundLeft();
    const float cellTop = y + geometry.backgroundTop();
    for (const ShapeRect& r : *rects) {
        const float left = cellLeft + static_cast<float>(r.left);
        const float top = cellTop + static_cast<float>(r.top);
        const float right = left + static_cast<float>(r.width);
        const float bottom = top + static_cast<float>(r.height);
        touch(left, top, right, bottom);
        addQuad(left, top, right, bottom, 1.0f, 1.0f, 1.0f, 1.0f,
                sf::Color(color.r, color.g, color.b, r.coverage));
    }
    return true;
}

void CellBatch::addGlyph(const sf::Font& font, const WindowGeometry& geometry, char32_t ch, float x,
                         float y, sf::Color color) {
    // A sheet's own tile first, then what the engine draws itself, then
    // the fonts.
    const GlyphSources::Source* source = sources != nullptr ? &sources->sourceOf(ch) : nullptr;
    if (source != nullptr && source->kind == GlyphSources::Kind::TILE) {
        addTile(geometry, source->tile, x, y, color);
        return;
    }
    if (addShape(geometry, ch, x, y, color)) {
        return;
    }
    if (source != nullptr && source->kind == GlyphSources::Kind::BOX) {
        addMissingBox(geometry, x, y, color);
        return;
    }
    addGlyph(font, geometry.characterSize(), ch, x, y, color);
}

void CellBatch::addCell(const sf::Font& font, const WindowGeometry& geometry, float x, float y,
                        char32_t ch, sf::Color color, sf::Color background) {
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    addRectangle(x + geometry.backgroundLeft(), y + geometry.backgroundTop(), cw, chh, background);
    addGlyph(font, geometry, ch, x, y, color);
}

bool CellBatch::glyphExtent(const sf::Font& font, const WindowGeometry& geometry, char32_t ch,
                            float& left, float& top, float& right, float& bottom) {
    const GlyphSources::Kind kind =
        sources != nullptr ? sources->sourceOf(ch).kind : GlyphSources::Kind::FONT;
    const std::vector<ShapeRect>* rects =
        kind == GlyphSources::Kind::TILE ? nullptr : shapeOf(geometry, ch);
    if (kind != GlyphSources::Kind::TILE && kind != GlyphSources::Kind::BOX && rects == nullptr) {
        return glyphExtent(font, geometry.characterSize(), ch, left, top, right, bottom);
    }
    left = geometry.backgroundLeft();
    top = geometry.backgroundTop();
    right = left + static_cast<float>(geometry.cellWidth());
    bottom = top + static_cast<float>(geometry.cellHeight());
    return rects == nullptr || !rects->empty();
}

bool CellBatch::glyphExtent(const sf::Font& font, unsigned characterSize, char32_t ch, float& left,
                            float& top, float& right, float& bottom) {
    const GlyphQuad& quad = glyphQuad(font, characterSize, ch);
    left = quad.left;
    top = quad.top;
    right = quad.right;
    bottom = quad.bottom;
    return quad.drawn;
}

void CellBatch::keepVisible(const sf::View& view) {
    // The window shows the view's rectangle; the backend's views are never
    // rotated.
    const sf::Vector2f centre = view.getCenter();
    const sf::Vector2f size = view.getSize();
    const float viewLeft = centre.x - size.x / 2.0f;
    const float viewRight = centre.x + size.x / 2.0f;
    const float viewTop = centre.y - size.y / 2.0f;
    const float viewBottom = centre.y + size.y / 2.0f;
    std::size_t kept = 0;
    for (std::size_t at = 0; at < vertices.size(); at += QUAD) {
        sf::Vertex* quad = &vertices[at];
        // addQuad's corners: [0] top-left, [5] bottom-right.
        float left = quad[0].position.x;
        float top = quad[0].position.y;
        float right = quad[5].position.x;
        float bottom = quad[5].position.y;
        if (right <= viewLeft || left >= viewRight || bottom <= viewTop || top >= viewBottom) {
            continue; // covers no pixel of the window
        }
        // A quad across the window's edge sends its whole draw call down the
        // driver's clipping path, which costs far more than the quad. One of
        // a single colour (a background: all its corners sample one texel)
        // is cut at the edge: the pixels it covers inside are the same.
        const bool flat = quad[0].texCoords == quad[5].texCoords;
        if (flat &&
            (left < viewLeft || right > viewRight || top < viewTop || bottom > viewBottom)) {
            left = std::max(left, viewLeft);
            right = std::min(right, viewRight);
            top = std::max(top, viewTop);
            bottom = std::min(bottom, viewBottom);
            const sf::Vector2f texel = quad[0].texCoords;
            const sf::Color color = quad[0].color;
            setQuad(&vertices[kept], left, top, right, bottom, texel.x, texel.y, texel.x, texel.y,
                    color);
        } else if (kept != at) {
            std::copy(quad, quad + QUAD, &vertices[kept]);
        }
        quadTextures[kept / QUAD] = quadTextures[at / QUAD];
        kept += QUAD;
    }
    vertices.resize(kept);
    quadTextures.resize(kept / QUAD);
}

void CellBatch::drawRange(sf::RenderTarget& target, const sf::Texture* texture, std::size_t from,
                          std::size_t to) const {
    sf::RenderStates states;
    states.texture = texture;
    // In call order, so later quads still cover earlier ones.
    constexpr std::size_t CHUNK = QUADS_PER_DRAW * QUAD;
    for (std::size_t at = from; at < to; at += CHUNK) {
        target.draw(&vertices[at], std::min(CHUNK, to - at), sf::PrimitiveType::Triangles, states);
    }
}

void CellBatch::flush(sf::RenderTarget& target, const sf::Font& font, unsigned characterSize) {
    keepVisible(target.getView());
    if (vertices.empty()) {
        return;
    }
    const sf::Texture* fontPage = &font.getTexture(characterSize);
    if (!mixedTextures) {
        drawRange(target, fontPage, 0, vertices.size());
    } else {
        const sf::Font* fallback = sources != nullptr ? sources->fallbackFont() : nullptr;
        const sf::Texture* textures[] = {
            fontPage, fontPage,
            fallback != nullptr ? &fallback->getTexture(characterSize) : fontPage,
            sources != nullptr && sources->sheetTexture() != nullptr ? sources->sheetTexture()
                                                                     : fontPage};
        // Runs of one texture; a flat quad joins whichever run it is in.
        std::size_t start = 0;
        std::uint8_t current = ANY_TEXTURE;
        for (std::size_t q = 0; q < quadTextures.size(); ++q) {
            const std::uint8_t t = quadTextures[q];
            if (t == ANY_TEXTURE || t == current) {
                continue;
            }
            if (current != ANY_TEXTURE) {
                drawRange(target, textures[current], start, q * QUAD);
                start = q * QUAD;
            }
            current = t;
        }
        drawRange(target, textures[current], start, vertices.size());
    }
    vertices.clear();
    quadTextures.clear();
    mixedTextures = false;
}

void CellBatch::clear() {
    vertices.clear();
    quadTextures.clear();
    mixedTextures = false;
    everythingTouched = true;
}

bool CellBatch::isEmpty() const { return vertices.empty(); }

} // namespace tq::platform
