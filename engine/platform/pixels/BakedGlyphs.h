#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/pixels/GlyphAtlas.h"

namespace tq::platform {

// Glyph bitmaps rasterised ahead of time, for a build with no FreeType (the
// browser's): per character size, each code point's GlyphAtlas::Glyph as
// FreeType gave it where the glyphs were baked. One font's glyphs, with the
// built-in font's for what it lacks, as GlyphAtlas chose them.
//
// The file, little-endian: "TQGLYPH1", the font's name (u16 length and
// its bytes: the file name the glyphs were baked from, without its folder,
// "" for the built-in font), the number of sizes (u32), then per
// size its character size and glyph count (u32 each), then per glyph its
// code point (u32), left and top (i16), width and height (u16) and
// width x height coverage bytes.
class BakedGlyphs {
public:
    // More than any font's map; a file claiming more is refused unread.
    static constexpr std::uint32_t MAX_SIZES = 16;
    static constexpr std::uint32_t MAX_GLYPHS = 65536;
    static constexpr int MAX_SIDE = 1024;
    static constexpr std::size_t MAX_FONT_NAME = 255;

    // The font the glyphs are of: a file name without its folder, "" for
    // the built-in font. Longer names are cut to MAX_FONT_NAME.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName; }
    // The name a font file is known by here: what follows its last '/'.
    static std::string fontNameOf(const std::string& fontFile);

    void add(unsigned characterSize, char32_t codePoint, const GlyphAtlas::Glyph& glyph);
    bool hasSize(unsigned characterSize) const;
    // The glyph baked for the code point at that size; nullptr when none was.
    const GlyphAtlas::Glyph* find(unsigned characterSize, char32_t codePoint) const;
    std::vector<unsigned> sizes() const;

    std::string encode() const;
    // 0; -1 with `reason` for bytes that are cut short or out of bounds,
    // with `out` left as it was.
    static int decode(const std::string& bytes, BakedGlyphs& out, std::string& reason);

private:
    std::string fontName;
    std::map<unsigned, std::unordered_map<char32_t, GlyphAtlas::Glyph>> bySize;
};

} // namespace tq::platform
