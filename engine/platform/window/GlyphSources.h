#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/platform/window/FontCoverage.h"
#include "engine/types/Tileset.h"

namespace sf {
class Font;
class Texture;
} // namespace sf

namespace tq::platform {

// Where the window takes each code point's picture from: the game's tile
// sheet when its charmap has a tile, else the font, else the built-in font
// for what the font lacks, else a replacement (U+FFFD where a font has it,
// or a hollow box) named once in the log. Decided once per code point.
class GlyphSources {
public:
    enum class Kind : std::uint8_t { FONT, FALLBACK, TILE, BOX };
    struct Source {
        Kind kind = Kind::FONT;
        // The code point the font draws: the one asked for, or U+FFFD.
        char32_t drawn = 0;
        int tile = -1;
    };

    GlyphSources();
    ~GlyphSources();
    GlyphSources(const GlyphSources&) = delete;
    GlyphSources& operator=(const GlyphSources&) = delete;

    // The font the window opened: the file it read, or the built-in font.
    // Everything decided so far is decided again.
    void useFont(const std::string& file, bool builtIn);
    // Makes the sheet's texture for a window that is open; -1 (logged) when
    // the image cannot be read or is not the size its header said, and the
    // font draws everything.
    int openSheet(const Tileset& tileset);

    const Source& sourceOf(char32_t codePoint) {
        if (codePoint < 256) {
            Source& s = low[codePoint];
            if (!lowKnown[codePoint]) {
                s = resolve(codePoint);
                lowKnown[codePoint] = true;
            }
            return s;
        }
        return other(codePoint);
    }

    // The built-in font once something needed it; null before and when the
    // font in use is the built-in one.
    const sf::Font* fallbackFont() const { return fallback.get(); }
    // The sheet's texture with a white 2 x 2 block at its top-left corner
    // for backgrounds; null without a sheet.
    const sf::Texture* sheetTexture() const { return sheet.get(); }
    // The tile's own colours are drawn, rather than the foreground through it.
    bool ownColours() const { return tileset.colouring == TileColouring::OWN_COLOURS; }
    // Where a tile is drawn over a cell whose background's corner is at
    // (left, top): the part of it that is not wholly transparent, stretched
    // as the whole tile is to the cell. Its edges in pixels and its corners
    // in the texture; false for a tile with nothing to show.
    struct TileQuad {
        float left, top, right, bottom;
        float u1, v1, u2, v2;
    };
    bool tileQuad(int tile, float left, float top, float cellWidth, float cellHeight,
                  TileQuad& quad) const;

private:
    Source resolve(char32_t codePoint);
    const Source& other(char32_t codePoint);
    // The built-in font, opened the first time a code point needs it.
    bool openFallback();
    void forget();

    Source low[256];
    bool lowKnown[256];
    std::unordered_map<char32_t, Source> others;

    FontCoverage primary;
    bool primaryIsBuiltIn;
    FontCoverage builtInCoverage;
    bool fallbackTried;
    std::unique_ptr<sf::Font> fallback;

    Tileset tileset;
    std::unique_ptr<sf::Texture> sheet;
    int tileCount;
    // Per tile, the box around its pixels that show, in texels from the
    // tile's corner: left, top, right, bottom (right <= left: none). Drawing
    // only that much leaves the same pixels and spares the rasteriser the
    // transparent rest, as a glyph's tight box does.
    struct Shown {
        std::uint16_t left, top, right, bottom;
    };
    std::vector<Shown> shown;

    // Code points already named in the log, across the window's openings.
    std::unordered_set<char32_t> named;
};

} // namespace tq::platform
