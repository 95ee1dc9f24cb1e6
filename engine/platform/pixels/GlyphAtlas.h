#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tq::platform {

class BakedGlyphs;

// Glyph bitmaps as the window shows them: bold, at one character size,
// rasterised once per code point through FreeType. The chosen font draws
// what it has, the built-in font what it lacks, then U+FFFD; a code point
// neither has is drawn as a box by the caller. Where there is no FreeType
// (the browser), the glyphs come from a baked set (BakedGlyphs) instead.
class GlyphAtlas {
public:
    // A glyph as the window's text draws it. SFML 2.5 stretches the
    // emboldened bitmap, with a blank pixel around it, over the font's
    // unemboldened box grown by that pixel and samples it between its
    // pixels, as a filtered texture is; SFML 3 draws the bitmap at its own
    // size and offset. Glyph origins fall on whole pixels, so what that
    // leaves on each pixel is worked out once, here.
    struct Glyph {
        // The coverage's top-left pixel from the text's origin, which sits
        // one character size above the baseline, as the window places text.
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        // width x height coverage values, rows from the top.
        std::vector<std::uint8_t> coverage;
        // False for a code point no font has (the caller draws a box).
        bool found = true;
        std::uint8_t at(int x, int y) const {
            return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)];
        }
    };

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The font to draw with: a TrueType file (a relative path looked for as
    // findAsset looks, as the window does), or the built-in font for an
    // empty path. A file that cannot be read is logged once (unless
    // `quiet`: the default font a game did not choose) and the built-in
    // font draws: -1 then, 0 otherwise. The same font again keeps what was
    // rasterised.
    int useFont(const std::string& file, bool quiet = false);
    // Glyphs of this many pixels; a new size forgets the bitmaps.
    void setCharacterSize(unsigned size);
    unsigned getCharacterSize() const { return characterSize; }

    const Glyph& glyph(char32_t codePoint);

    // Glyphs from `baked` from now on, whatever the font (nullptr: from
    // the fonts again, where FreeType is built).
    void useBaked(std::shared_ptr<const BakedGlyphs> baked);
    // The code points the chosen font and the built-in font map, in order,
    // up to `last`: what a baked set needs. Empty without FreeType.
    std::vector<char32_t> codePoints(char32_t last);

private:
    struct Face;
    Glyph render(char32_t codePoint);
    bool renderFrom(Face& face, char32_t codePoint, Glyph& out);
    void forget();
    Glyph fromBaked(char32_t codePoint) const;

    void* library;
    Face* primary;
    Face* builtIn;
    std::string fontFile;
    bool fontKnown;
    unsigned characterSize;
    std::unordered_map<char32_t, Glyph> glyphs;
    std::shared_ptr<const BakedGlyphs> baked;
};

} // namespace tq::platform
