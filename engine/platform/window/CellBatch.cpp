#include "engine/platform/window/CellBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/sfml/SfmlSeam.h"

namespace tq::platform {

namespace {

// Room for a full screen: two quads of six vertices per cell.
constexpr std::size_t RESERVED_VERTICES = 80 * 24 * 12;

constexpr int TILE = 2;

int floorTile(float pixel) { return static_cast<int>(std::floor(pixel / TILE)); }

} // namespace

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
    : tilesX(0), tilesY(0), everythingTouched(true), glyphFont(nullptr), glyphSize(0) {
    vertices.reserve(RESERVED_VERTICES);
    for (int i = 0; i < 256; ++i) {
        codePoints[i] = sf::String(static_cast<char>(i))[0];
    }
}

void CellBatch::addQuad(float left, float top, float right, float bottom, float u1, float v1,
                        float u2, float v2, sf::Color color) {
    // The same two triangles, in the same order, as sf::Text builds.
    vertices.push_back(sf::Vertex{sf::Vector2f(left, top), color, sf::Vector2f(u1, v1)});
    vertices.push_back(sf::Vertex{sf::Vector2f(right, top), color, sf::Vector2f(u2, v1)});
    vertices.push_back(sf::Vertex{sf::Vector2f(left, bottom), color, sf::Vector2f(u1, v2)});
    vertices.push_back(sf::Vertex{sf::Vector2f(left, bottom), color, sf::Vector2f(u1, v2)});
    vertices.push_back(sf::Vertex{sf::Vector2f(right, top), color, sf::Vector2f(u2, v1)});
    vertices.push_back(sf::Vertex{sf::Vector2f(right, bottom), color, sf::Vector2f(u2, v2)});
}

void CellBatch::cleared(unsigned width, unsigned height) {
    tilesX = static_cast<int>((width + TILE - 1) / TILE);
    tilesY = static_cast<int>((height + TILE - 1) / TILE);
    touched.assign(static_cast<std::size_t>(tilesX) * static_cast<std::size_t>(tilesY), 0);
    everythingTouched = false;
}

void CellBatch::assumeTouched() { everythingTouched = true; }

void CellBatch::touch(float left, float top, float right, float bottom) {
    if (everythingTouched) {
        return;
    }
    // A pixel is covered when its centre is: pixels floor(left - 0.5) to
    // floor(right - 0.5) include every pixel the quad can cover.
    const int x0 = std::max(floorTile(left - 0.5f), 0);
    const int x1 = std::min(floorTile(right - 0.5f), tilesX - 1);
    const int y0 = std::max(floorTile(top - 0.5f), 0);
    const int y1 = std::min(floorTile(bottom - 0.5f), tilesY - 1);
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
    float left = x;
    float top = y;
    float right = x + width;
    float bottom = y + height;
    const bool black = color.r == 0 && color.g == 0 && color.b == 0 && color.a == 255;
    if (!black) {
        // Lit pixels: later black rectangles must cover them.
        touch(left, top, right, bottom);
    } else if (!everythingTouched) {
        // The touched tiles under the rectangle, as a tile box.
        const int x0 = std::max(floorTile(left - 0.5f), 0);
        const int x1 = std::min(floorTile(right - 0.5f), tilesX - 1);
        const int y0 = std::max(floorTile(top - 0.5f), 0);
        const int y1 = std::min(floorTile(bottom - 0.5f), tilesY - 1);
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
}

const CellBatch::GlyphQuad& CellBatch::glyphQuad(const sf::Font& font, unsigned characterSize,
                                                 char ch) {
    if (&font != glyphFont || characterSize != glyphSize) {
        forgetGlyphs();
        glyphFont = &font;
        glyphSize = characterSize;
    }
    GlyphQuad& quad = glyphs[static_cast<unsigned char>(ch)];
    if (quad.known) {
        return quad;
    }
    quad.known = true;
    const std::uint32_t codePoint = codePoints[static_cast<unsigned char>(ch)];
    // sf::Text advances over these without drawing anything.
    if (codePoint == U' ' || codePoint == U'\n' || codePoint == U'\t' || codePoint == U'\r') {
        return quad;
    }
    const sf::Glyph& glyph = font.getGlyph(codePoint, characterSize, true);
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

void CellBatch::addGlyph(const sf::Font& font, unsigned characterSize, char ch, float x, float y,
                         sf::Color color) {
    const GlyphQuad& quad = glyphQuad(font, characterSize, ch);
    if (!quad.drawn) {
        return;
    }
    touch(quad.left + x, quad.top + y, quad.right + x, quad.bottom + y);
    addQuad(quad.left + x, quad.top + y, quad.right + x, quad.bottom + y, quad.u1, quad.v1, quad.u2,
            quad.v2, color);
}

void CellBatch::addCell(const sf::Font& font, const WindowGeometry& geometry, float x, float y,
                        char ch, sf::Color color, sf::Color background) {
    const float cw = static_cast<float>(geometry.cellWidth());
    const float chh = static_cast<float>(geometry.cellHeight());
    addRectangle(x - cw / 10.0f, y + chh / 5.0f, cw, chh, background);
    addGlyph(font, geometry.characterSize(), ch, x, y, color);
}

bool CellBatch::glyphExtent(const sf::Font& font, unsigned characterSize, char ch, float& left,
                            float& top, float& right, float& bottom) {
    const GlyphQuad& quad = glyphQuad(font, characterSize, ch);
    left = quad.left;
    top = quad.top;
    right = quad.right;
    bottom = quad.bottom;
    return quad.drawn;
}

void CellBatch::flush(sf::RenderTarget& target, const sf::Font& font, unsigned characterSize) {
    if (vertices.empty()) {
        return;
    }
    sf::RenderStates states;
    states.texture = &font.getTexture(characterSize);
    target.draw(vertices.data(), vertices.size(), sf::PrimitiveType::Triangles, states);
    vertices.clear();
}

void CellBatch::clear() {
    vertices.clear();
    everythingTouched = true;
}

bool CellBatch::isEmpty() const { return vertices.empty(); }

} // namespace tq::platform
