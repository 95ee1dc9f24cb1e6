// What GlyphAtlas does with or without FreeType: the glyphs kept per code
// point, and glyphs from a baked set.
#include <utility>

#include "engine/platform/pixels/BakedGlyphs.h"
#include "engine/platform/pixels/GlyphAtlas.h"

namespace tq::platform {

void GlyphAtlas::forget() { glyphs.clear(); }

void GlyphAtlas::setCharacterSize(unsigned size) {
    if (size != characterSize) {
        forget();
        characterSize = size;
    }
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(char32_t codePoint) {
    const auto found = glyphs.find(codePoint);
    if (found != glyphs.end()) {
        return found->second;
    }
    return glyphs.emplace(codePoint, render(codePoint)).first->second;
}

void GlyphAtlas::useBaked(std::shared_ptr<const BakedGlyphs> set) {
    forget();
    baked = std::move(set);
}

GlyphAtlas::Glyph GlyphAtlas::fromBaked(char32_t codePoint) const {
    Glyph out;
    // Drawn as nothing, as the fonts' glyphs are.
    if (codePoint == U' ' || codePoint == U'\n' || codePoint == U'\t' || codePoint == U'\r') {
        return out;
    }
    // Every code point a font maps was baked: one that was not is drawn as
    // the fonts draw what none of them has.
    for (char32_t c : {codePoint, static_cast<char32_t>(0xFFFD)}) {
        const Glyph* g = baked->find(characterSize, c);
        if (g != nullptr) {
            return *g;
        }
    }
    out.found = false;
    return out;
}

} // namespace tq::platform
