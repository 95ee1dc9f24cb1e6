#include "engine/platform/window/FontCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace tq::platform {

namespace {

FT_Library asLibrary(void* p) { return static_cast<FT_Library>(p); }
FT_Face asFace(void* p) { return static_cast<FT_Face>(p); }

} // namespace

FontCoverage::FontCoverage() : library(nullptr), face(nullptr) {}

FontCoverage::~FontCoverage() { close(); }

void FontCoverage::close() {
    if (face != nullptr) {
        FT_Done_Face(asFace(face));
        face = nullptr;
    }
    if (library != nullptr) {
        FT_Done_FreeType(asLibrary(library));
        library = nullptr;
    }
}

bool FontCoverage::openFile(const std::string& path) {
    close();
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        return false;
    }
    library = lib;
    FT_Face opened = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &opened) != 0) {
        close();
        return false;
    }
    face = opened;
    // SFML asks for glyphs through the Unicode map; so does this.
    FT_Select_Charmap(opened, FT_ENCODING_UNICODE);
    return true;
}

bool FontCoverage::openMemory(const void* data, std::size_t size) {
    close();
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        return false;
    }
    library = lib;
    FT_Face opened = nullptr;
    if (FT_New_Memory_Face(lib, static_cast<const FT_Byte*>(data), static_cast<FT_Long>(size), 0,
                           &opened) != 0) {
        close();
        return false;
    }
    face = opened;
    FT_Select_Charmap(opened, FT_ENCODING_UNICODE);
    return true;
}

bool FontCoverage::has(char32_t codePoint) const {
    if (face == nullptr) {
        return true;
    }
    return FT_Get_Char_Index(asFace(face), static_cast<FT_ULong>(codePoint)) != 0;
}

} // namespace tq::platform
