// Bakes the glyphs a browser page composes with: every code point the font
// and the built-in font map, in the Basic Multilingual Plane, but those the
// engine draws itself, at the character size of the cell at each scale, as
// the window's FreeType glyphs (BakedGlyphs). The page has no FreeType.
//
//   tesselink-bake-glyphs OUT CELL_WIDTH CELL_HEIGHT [FONT] [--scales 1,2]
//
// An empty or unreadable FONT bakes the built-in font, as the window draws
// then. 0, or 1 with the reason on stderr.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/GlyphShapes.h"
#include "engine/platform/pixels/BakedGlyphs.h"
#include "engine/platform/pixels/Compositor.h"
#include "engine/platform/pixels/GlyphAtlas.h"
#include "engine/types/WindowGeometry.h"

using namespace tq;
using namespace tq::platform;

namespace {

// Beyond the plane a terminal or a page font rarely has a glyph, and the
// file stays small.
constexpr char32_t LAST_CODE_POINT = 0xFFFF;

int usage() {
    std::fprintf(stderr,
                 "usage: tesselink-bake-glyphs OUT CELL_WIDTH CELL_HEIGHT [FONT] [--scales 1,2]\n");
    return 1;
}

bool parseSide(const char* text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 1024) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool parseScales(const std::string& text, std::vector<int>& out) {
    std::stringstream in(text);
    std::string item;
    out.clear();
    while (std::getline(in, item, ',')) {
        int scale = 0;
        if (!parseSide(item.c_str(), scale) || scale > Compositor::MAX_SCALE) {
            return false;
        }
        out.push_back(scale);
    }
    return !out.empty();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> plain;
    std::vector<int> scales{1, 2};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--scales") {
            if (i + 1 >= argc || !parseScales(argv[i + 1], scales)) {
                return usage();
            }
            ++i;
        } else {
            plain.push_back(arg);
        }
    }
    int cellWidth = 0;
    int cellHeight = 0;
    if (plain.size() < 3 || plain.size() > 4 || !parseSide(plain[1].c_str(), cellWidth) ||
        !parseSide(plain[2].c_str(), cellHeight)) {
        return usage();
    }
    const std::string font = plain.size() > 3 ? plain[3] : std::string();
    GlyphAtlas atlas;
    if (atlas.useFont(font) != 0) {
        std::fprintf(stderr,
                     "tesselink-bake-glyphs: font '%s' cannot be read; baking the "
                     "built-in font.\n",
                     font.c_str());
    }
    std::vector<char32_t> codes = atlas.codePoints(LAST_CODE_POINT);
    codes.push_back(0xFFFD);
    BakedGlyphs baked;
    // The name the page checks against the font the game chooses.
    baked.setFontName(BakedGlyphs::fontNameOf(font));
    for (int scale : scales) {
        std::size_t count = 0;
        const WindowGeometry geometry{cellWidth * scale, cellHeight * scale, 1, 1};
        atlas.setCharacterSize(geometry.characterSize());
        for (char32_t c : codes) {
            // The page draws spaces as nothing whatever the font says.
            if (c == U' ' || c == U'\n' || c == U'\t' || c == U'\r' || isShapeGlyph(c) ||
                count >= BakedGlyphs::MAX_GLYPHS) {
                continue;
            }
            baked.add(geometry.characterSize(), c, atlas.glyph(c));
            ++count;
        }
    }
    const std::string bytes = baked.encode();
    std::ofstream out(plain[0], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "tesselink-bake-glyphs: '%s' cannot be written.\n", plain[0].c_str());
        return 1;
    }
    return 0;
}
