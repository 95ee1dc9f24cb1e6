#include "engine/platform/window/FontCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace tq::platform {

namespace {

FT_Library asLibrary(void* p) { return static_cast<FT_Library>(p); }
FT_Face asFace(void* p) { return static_cast<FT_Face>(p); }

// Starts FreeType and opens the face newFace makes, into the handles; on
// failure frees what it started and leaves the handles as they were.
template <typename NewFace> bool openFace(void*& library, void*& face, NewFace newFace) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        return false;
    }
    FT_Face opened = nullptr;
    if (newFace(lib, &opened) != 0) {
        FT_Done_FreeType(lib);
        return false;
    }
    // SFML asks for glyphs through the Unicode map; so does this.
    FT_Select_Charmap(opened, FT_ENCODING_UNICODE);
    library = lib;
    face = opened;
    return true;
}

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
    return openFace(library, face, [&path](FT_Library lib, FT_Face* opened) {
        return FT_New_Face(lib, path.c_str(), 0, opened);
    });
}

bool FontCoverage::openMemory(const void* data, std::size_t size) {
    close();
    return openFace(library, face, [data, size](FT_Library lib, FT_Face* opened) {
        return FT_New_Memory_Face(lib, static_cast<const FT_Byte*>(data),
                                  static_cast<FT_Long>(size), 0, opened);
    });
}

bool FontCoverage::has(char32_t codePoint) const {
    if (face == nullptr) {
        return true;
    }
    return FT_Get_Char_Index(asFace(face), static_cast<FT_ULong>(codePoint)) != 0;
}

} // namespace tq::platform
