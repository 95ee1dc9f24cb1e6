#pragma once

#include <SFML/Graphics.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/platform/GlyphShapes.h"
#include "engine/types/Rgb.h"
#include "engine/types/WindowGeometry.h"

namespace tq::platform {

class GlyphSources;

// The window's colour for an engine colour.
sf::Color toSfColor(Color color);
sf::Color toSfColor(Rgb rgb);

// The six vertices from `quad` on: the two triangles sf::Text builds for a
// quad, in its order, so that the pixels match.
void setQuad(sf::Vertex* quad, float left, float top, float right, float bottom, float u1, float v1,
             float u2, float v2, sf::Color color);

// Collects a frame's cells as textured triangles and submits them in a few
// draw calls of many quads each. Every quad is placed exactly where the
// per-character path would put its rectangle and its glyph, and quads keep
// their call order, so a later cell's background still covers an earlier
// glyph.
//
// Backgrounds sample the opaque white square that SFML keeps at the top-left
// of every glyph page, so backgrounds and glyphs share one texture and one
// vertex array. Glyphs from the built-in font (for what the font lacks) and
// tiles of a sheet sit on textures of their own, each with such a square:
// a draw call ends where the texture changes, and the quads keep their order.
//
// Black rectangles are only drawn where they can change something. The batch
// keeps a coarse map of the pixels that glyphs have touched since the window
// was cleared; the rest of the window is still black, so a rectangle is
// clipped to the touched tiles, or left out when it meets none. Tiles are
// whole pixels wide, so clipping never changes which pixels are covered.
class CellBatch {
public:
    CellBatch();

    // The window was cleared to black: nothing has been touched yet.
    void cleared(unsigned width, unsigned height);
    // Clears the target to black and says so for a grid of the geometry.
    void clearTarget(sf::RenderTarget& target, const WindowGeometry& geometry);
    // Someone may draw into the window outside the batch: from now until the
    // next clear every rectangle is drawn whole.
    void assumeTouched();
    // Whether one unit of the target's view is one window pixel, so that
    // which pixels a quad covers is known exactly (see touch).
    void setWholePixels(bool gridPixelsAreWindowPixels);

    // A rectangle of the given size whose top-left corner is (x, y). Only a
    // black one is clipped to the touched tiles; any other is drawn whole
    // and touches the tiles under it.
    void addRectangle(float x, float y, float width, float height, sf::Color color);
    // The same, by its edges.
    void addBox(float left, float top, float right, float bottom, sf::Color color);
    // The glyph of one character with its text origin at (x, y), as a
    // bold sf::Text of that size would draw it.
    void addGlyph(const sf::Font& font, unsigned characterSize, char32_t ch, float x, float y,
                  sf::Color color);

    // Where tiles, the built-in font and replacements come from; null for
    // the font alone. Glyphs must be forgotten when it changes.
    void setSources(GlyphSources* sources);

    // The picture of one character in a cell of the geometry, with its text
    // origin at (x, y): its tile stretched over the cell's background, a
    // box-drawing or block glyph as the engine draws it (see addShape), the
    // box of a character no font has, or its glyph as above.
    void addGlyph(const sf::Font& font, const WindowGeometry& geometry, char32_t ch, float x,
                  float y, sf::Color color);
    // A glyph the engine draws itself (GlyphShapes), placed on the cell's
    // background: flat quads of the colour, its alpha the rectangle's
    // coverage, so that shades blend over the background. False, nothing
    // added, for a character the font draws.
    bool addShape(const WindowGeometry& geometry, char32_t ch, float x, float y, sf::Color color);
    // The rectangles of an engine-drawn glyph in a cell of the geometry;
    // null for a character the font draws.
    const std::vector<ShapeRect>* shapeOf(const WindowGeometry& geometry, char32_t ch);

    // One cell of the geometry as the per-character path draws it: a
    // background of the cell's size where the geometry puts it relative to
    // the glyph origin (x, y), then the glyph.
    void addCell(const sf::Font& font, const WindowGeometry& geometry, float x, float y,
                 char32_t ch, sf::Color color, sf::Color background = sf::Color(0, 0, 0, 255));

    // The quad addGlyph draws for the character with its text origin at
    // (0, 0); false when the character draws nothing.
    bool glyphExtent(const sf::Font& font, unsigned characterSize, char32_t ch, float& left,
                     float& top, float& right, float& bottom);
    // The same in a cell of the geometry: a tile, a box or an engine-drawn
    // glyph reaches exactly its cell's background.
    bool glyphExtent(const sf::Font& font, const WindowGeometry& geometry, char32_t ch, float& left,
                     float& top, float& right, float& bottom);

    // Draws everything collected with the font's page for that size, then
    // empties the batch (keeping its storage). Quads outside the target's
    // view are left out.
    void flush(sf::RenderTarget& target, const sf::Font& font, unsigned characterSize);

    // Drops everything collected without drawing it.
    void clear();
    // The font was opened anew: glyphs must be looked up again.
    void forgetGlyphs();
    bool isEmpty() const;

private:
    // Marks the tiles under a quad as touched.
    void touch(float left, float top, float right, float bottom);

    // Which texture a quad samples: any (a flat colour from the white
    // square every texture has), the font's page, the built-in font's
    // page, the sheet.
    enum : std::uint8_t { ANY_TEXTURE, FONT_TEXTURE, FALLBACK_TEXTURE, SHEET_TEXTURE };

    void addQuad(float left, float top, float right, float bottom, float u1, float v1, float u2,
                 float v2, sf::Color color, std::uint8_t texture = ANY_TEXTURE);
    void addTile(const WindowGeometry& geometry, int tile, float x, float y, sf::Color color);
    void addMissingBox(const WindowGeometry& geometry, float x, float y, sf::Color color);
    // Draws vertices [from, to) in calls of a few quads each.
    void drawRange(sf::RenderTarget& target, const sf::Texture* texture, std::size_t from,
                   std::size_t to) const;
    // Drops the quads that cover no pixel of the view and cuts single-colour
    // ones at its edges.
    void keepVisible(const sf::View& view);

    std::vector<sf::Vertex> vertices;
    // One per quad.
    std::vector<std::uint8_t> quadTextures;
    // One byte per TILE x TILE pixels: nonzero once a glyph has touched it.
    std::vector<std::uint8_t> touched;
    int tilesX;
    int tilesY;
    bool everythingTouched;
    bool wholePixels;
    // Some quad samples a texture other than the font's page.
    bool mixedTextures;
    GlyphSources* sources;
    // A glyph's quad relative to the text origin, with its texture corners.
    struct GlyphQuad {
        bool known = false;
        bool drawn = false; // spaces and line breaks draw nothing
        float left = 0, top = 0, right = 0, bottom = 0;
        float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
        std::uint8_t texture = FONT_TEXTURE;
    };
    const GlyphQuad& glyphQuad(const sf::Font& font, unsigned characterSize, char32_t ch);

    // The font keeps every glyph where it first put it, so each code point
    // is looked up once per font and size: the first 256 in a table, the
    // rest in a map.
    GlyphQuad glyphs[256];
    std::unordered_map<char32_t, GlyphQuad> otherGlyphs;
    const sf::Font* glyphFont;
    unsigned glyphSize;

    // The engine-drawn glyphs' rectangles for the cell size they were
    // worked out for, by code point from U+2500.
    static constexpr char32_t FIRST_SHAPE = 0x2500;
    static constexpr std::size_t SHAPE_COUNT = 0xA0;
    std::vector<ShapeRect> shapes[SHAPE_COUNT];
    bool shapeKnown[SHAPE_COUNT] = {};
    int shapeWidth;
    int shapeHeight;
};

} // namespace tq::platform
