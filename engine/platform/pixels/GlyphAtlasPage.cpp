// GlyphAtlas where there is no FreeType (the browser's build): the glyphs
// come from the baked set handed to useBaked only.
#include "engine/platform/pixels/BakedGlyphs.h"
#include "engine/platform/pixels/GlyphAtlas.h"

namespace tq::platform {

GlyphAtlas::GlyphAtlas()
    : library(nullptr), primary(nullptr), builtIn(nullptr), fontKnown(false), characterSize(26) {}

GlyphAtlas::~GlyphAtlas() = default;

// The font is the one the glyphs were baked from.
int GlyphAtlas::useFont(const std::string& file, bool) {
    fontFile = file;
    fontKnown = true;
    return 0;
}

GlyphAtlas::Glyph GlyphAtlas::render(char32_t codePoint) {
    if (baked) {
        return fromBaked(codePoint);
    }
    Glyph out;
    out.found = false;
    return out;
}

std::vector<char32_t> GlyphAtlas::codePoints(char32_t) { return {}; }

} // namespace tq::platform
