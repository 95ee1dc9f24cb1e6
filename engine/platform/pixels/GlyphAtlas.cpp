/*
 * Rasterises glyphs through FreeType and works out the coverage each one leaves on whole pixels.
 * useFont sets the primary face, and the built-in face stands behind it. render asks a baked set
 * first if there is one, otherwise it looks for a face that maps the code point and passes it to
 * renderFrom. Faces belong to the library handle, so they have to be released before it. A new
 * character size reaches a face only when a glyph is next drawn from it.
 */
#include "engine/platform/pixels/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>

#include "engine/core/LogManager.h"
#include "engine/platform/pixels/EmbeddedFont.h"
#include "engine/platform/system/AssetPath.h"

namespace tq::platform {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// The window's bold: outlines grown by one pixel (in 26.6 units).
constexpr FT_Pos BOLD_WEIGHT = 1 << 6;

// The glyph geometry of the SFML the window is built on; the build says
// which, since this library cannot see SFML.
#if defined(TESSELINK_SFML3_GLYPHS)
constexpr bool SFML3_GLYPHS = true;
#else
constexpr bool SFML3_GLYPHS = false;
#endif

// The class keeps the library as void*, so its header needs no FreeType include.
FT_Library asLibrary(void* p) { return static_cast<FT_Library>(p); }

} // namespace

// An open font and the pixel size last set on it. Size 0 means none was set yet, so the first
// glyph drawn sets it.
struct GlyphAtlas::Face {
    FT_Face face = nullptr;
    unsigned size = 0;
    ~Face() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
    // FreeType gives index 0 for a character the font's map lacks, so any other index means the
    // font has it.
    bool has(char32_t c) const {
        return face != nullptr && FT_Get_Char_Index(face, static_cast<FT_ULong>(c)) != 0;
    }
};

// If FreeType does not start, library and both faces stay null; render then finds no face and
// returns a glyph with found false.
GlyphAtlas::GlyphAtlas()
    : library(nullptr), primary(nullptr), builtIn(nullptr), fontKnown(false), characterSize(26) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        LogManager::getInstance().writeLog("GlyphAtlas: FreeType cannot start; no glyphs drawn.");
        return;
    }
    library = lib;
    builtIn = new Face();
    // FreeType reads the font from this memory for as long as the face is open and does not copy
    // it; the array is static, so it lasts.
    if (FT_New_Memory_Face(lib, EMBEDDED_FONT, static_cast<FT_Long>(EMBEDDED_FONT_SIZE), 0,
                           &builtIn->face) != 0) {
        // The Face object stays, with a null face inside: has() answers false for it and
        // codePoints passes over it.
        builtIn->face = nullptr;
        LogManager::getInstance().writeLog("GlyphAtlas: The built-in font cannot be read.");
    } else {
        FT_Select_Charmap(builtIn->face, FT_ENCODING_UNICODE);
    }
}

// The faces go first: FT_Done_FreeType also destroys faces still open, and ~Face would then
// release them a second time.
GlyphAtlas::~GlyphAtlas() {
    delete primary;
    delete builtIn;
    if (library != nullptr) {
        FT_Done_FreeType(asLibrary(library));
    }
}

int GlyphAtlas::useFont(const std::string& file, bool quiet) {
    // The same path again opens nothing and keeps the cached glyphs. A null primary with a
    // non-empty path gives -1, so a font that could not be read is not tried or logged again.
    if (fontKnown && file == fontFile) {
        return primary != nullptr || file.empty() ? 0 : -1;
    }
    // Glyphs already cached came from the old font, so they go before it does.
    forget();
    delete primary;
    primary = nullptr;
    fontFile = file;
    fontKnown = true;
    if (file.empty() || library == nullptr) {
        return 0;
    }
    auto* face = new Face();
    // Found where the window finds it: the working folder, then the program's.
    if (FT_New_Face(asLibrary(library), findAsset(file).c_str(), 0, &face->face) != 0) {
        face->face = nullptr;
        delete face;
        if (quiet) {
            return -1;
        }
        LogManager::getInstance().writeLog(
            "GlyphAtlas: Font '%s' cannot be read; drawing with the built-in font.", file.c_str());
        return -1;
    }
    // has() and FT_Load_Char pass Unicode code points, so the Unicode map has to be the one
    // selected.
    FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
    primary = face;
    return 0;
}

GlyphAtlas::Glyph GlyphAtlas::render(char32_t codePoint) {
    if (baked) {
        return fromBaked(codePoint);
    }
    Glyph out;
    // Drawn as nothing, whatever a font's map says.
    if (codePoint == U' ' || codePoint == U'\n' || codePoint == U'\t' || codePoint == U'\r') {
        return out;
    }
    Face* first = primary != nullptr ? primary : builtIn;
    Face* second = primary != nullptr ? builtIn : nullptr;
    // Both faces are asked for the code point before either is asked for U+FFFD, so a letter that
    // only the built-in font has is still drawn as itself.
    for (char32_t c : {codePoint, REPLACEMENT}) {
        for (Face* face : {first, second}) {
            if (face != nullptr && face->has(c)) {
                renderFrom(*face, c, out);
                return out;
            }
        }
    }
    out.found = false;
    return out;
}

std::vector<char32_t> GlyphAtlas::codePoints(char32_t last) {
    std::vector<char32_t> out;
    for (Face* face : {primary, builtIn}) {
        if (face == nullptr || face->face == nullptr) {
            continue;
        }
        FT_UInt index = 0;
        // FreeType walks the map in rising order and sets index to 0 after the last character, so
        // the loop can stop at the first one above `last`.
        for (FT_ULong c = FT_Get_First_Char(face->face, &index); index != 0 && c <= last;
             c = FT_Get_Next_Char(face->face, c, &index)) {
            out.push_back(static_cast<char32_t>(c));
        }
    }
    // unique removes only neighbouring repeats, hence the sort. Faces mapping A, B and B, C give
    // A, B, B, C and then A, B, C.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Draws one glyph at characterSize into `out`. Each false return comes before `out` is changed.
// From FT_Get_Glyph on, the glyph is owned here, so each later exit has to release it.
bool GlyphAtlas::renderFrom(Face& f, char32_t codePoint, Glyph& out) {
    FT_Face face = f.face;
    if (f.size != characterSize) {
        if (FT_Set_Pixel_Sizes(face, 0, characterSize) != 0) {
            return false;
        }
        f.size = characterSize;
    }
    if (FT_Load_Char(face, static_cast<FT_ULong>(codePoint),
                     FT_LOAD_TARGET_NORMAL | FT_LOAD_FORCE_AUTOHINT) != 0) {
        return false;
    }
    // FT_Get_Glyph makes a copy. The weight is added to that copy, so the metrics read from
    // face->glyph further down still describe the unemboldened glyph.
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) {
        return false;
    }
    const bool outline = glyph->format == FT_GLYPH_FORMAT_OUTLINE;
    if (outline) {
        FT_Outline_Embolden(&reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, BOLD_WEIGHT);
    }
    // The last argument frees the outline once the bitmap has replaced it. On failure `glyph` is
    // still the old one and is released below.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return false;
    }
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    // A glyph that was a bitmap from the start has no outline to grow, so its pixels are thickened
    // instead.
    if (!outline) {
        FT_Bitmap_Embolden(asLibrary(library), &bitmap, BOLD_WEIGHT, BOLD_WEIGHT);
    }
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    if (width <= 0 || height <= 0) {
        FT_Done_Glyph(glyph);
        return true; // nothing to draw, as for a space
    }
    const auto bitmapAt = [&](int x, int y) -> std::uint8_t {
        // Rows lie pitch bytes apart, which can be more than the width. A mono row packs eight
        // pixels to a byte, leftmost in the highest bit: x = 10 is byte 1, mask 0x20.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            return (row[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0;
        }
        return row[x];
    };
    if (SFML3_GLYPHS) {
        // SFML 3 draws the bitmap at its own size and offset, so each pixel
        // samples one texel at its centre: the coverage is the bitmap.
        out.left = bitmapGlyph->left;
        // FreeType measures top upwards from the baseline, `out` downwards from the origin. At
        // size 26 a top of 18 becomes 8.
        out.top = static_cast<int>(characterSize) - bitmapGlyph->top;
        out.width = width;
        out.height = height;
        out.coverage.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                out.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)] = bitmapAt(x, y);
            }
        }
        FT_Done_Glyph(glyph);
        return true;
    }
    // Metrics come in 1/64 pixel, so 96 is 1.5 pixels.
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    const float size = static_cast<float>(characterSize);
    const float bearingX = static_cast<float>(metrics.horiBearingX) / 64.0f;
    const float bearingY = static_cast<float>(metrics.horiBearingY) / 64.0f;
    const float boxWidth = static_cast<float>(metrics.width) / 64.0f;
    const float boxHeight = static_cast<float>(metrics.height) / 64.0f;
    // The quad the window draws, from the origin.
    const float quadLeft = bearingX - 1.0f;
    // At size 26, with a bearing and a box height of 18, the quad runs from 7 to 27.
    const float quadTop = size - bearingY - 1.0f;
    const float quadRight = bearingX + boxWidth + 1.0f;
    const float quadBottom = size - bearingY + boxHeight + 1.0f;
    // The bitmap with its blank border, as the texture holds it.
    const int tw = width + 2;
    const int th = height + 2;
    std::vector<std::uint8_t> texture(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th),
                                      0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            texture[static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(tw) +
                    static_cast<std::size_t>(x + 1)] = bitmapAt(x, y);
        }
    }
    // Sampling at the quad's edge can ask for a texel just outside; clamping gives it the blank
    // border.
    const auto texel = [&](int x, int y) {
        x = std::min(std::max(x, 0), tw - 1);
        y = std::min(std::max(y, 0), th - 1);
        return static_cast<float>(
            texture[static_cast<std::size_t>(y) * static_cast<std::size_t>(tw) +
                    static_cast<std::size_t>(x)]);
    };
    // The pixels whose centres the quad covers, each sampled at its centre.
    out.left = static_cast<int>(std::ceil(quadLeft - 0.5f));
    out.top = static_cast<int>(std::ceil(quadTop - 0.5f));
    out.width = static_cast<int>(std::ceil(quadRight - 0.5f)) - out.left;
    out.height = static_cast<int>(std::ceil(quadBottom - 0.5f)) - out.top;
    // Texels per pixel, usually not 1, because the texture holds the emboldened bitmap and the
    // quad the plain box: 21 rows over 20 pixels is 1.05.
    const float across = static_cast<float>(tw) / (quadRight - quadLeft);
    const float down = static_cast<float>(th) / (quadBottom - quadTop);
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height),
                        0);
    for (int py = 0; py < out.height; ++py) {
        // The last 0.5 moves from texel edges to texel centres. With top and quadTop 7 and down
        // 1.05, py = 1 gives v = 1.075: row 1 with 7.5% of row 2.
        const float v = (static_cast<float>(out.top + py) + 0.5f - quadTop) * down - 0.5f;
        const float vf = std::floor(v);
        const float fy = v - vf;
        const int ty = static_cast<int>(vf);
        for (int px = 0; px < out.width; ++px) {
            const float u = (static_cast<float>(out.left + px) + 0.5f - quadLeft) * across - 0.5f;
            const float uf = std::floor(u);
            const float fx = u - uf;
            const int tx = static_cast<int>(uf);
            const float c = (texel(tx, ty) * (1.0f - fx) + texel(tx + 1, ty) * fx) * (1.0f - fy) +
                            (texel(tx, ty + 1) * (1.0f - fx) + texel(tx + 1, ty + 1) * fx) * fy;
            // The four weights add up to 1, so c stays within 0 to 255 but for float rounding; the
            // min keeps that from wrapping in the cast.
            out.coverage[static_cast<std::size_t>(py) * static_cast<std::size_t>(out.width) +
                         static_cast<std::size_t>(px)] =
                static_cast<std::uint8_t>(std::min(255L, std::lround(c)));
        }
    }
    FT_Done_Glyph(glyph);
    return true;
}

} // namespace tq::platform
