#pragma once

#include <cstddef>
#include <string>

namespace tq::platform {

// Which code points a TrueType font has glyphs for, asked of its character
// map through FreeType: SFML draws a missing code point as the font's
// "not defined" glyph and, before SFML 3, cannot say it did.
class FontCoverage {
public:
    FontCoverage();
    ~FontCoverage();
    FontCoverage(const FontCoverage&) = delete;
    FontCoverage& operator=(const FontCoverage&) = delete;

    // The font to ask about, from a file or from memory that outlives this;
    // false when FreeType cannot read it (then has() says true: nothing is
    // known to be missing).
    bool openFile(const std::string& path);
    bool openMemory(const void* data, std::size_t size);
    void close();

    // True when the font maps the code point to a glyph of its own.
    bool has(char32_t codePoint) const;

private:
    // FreeType's handles, kept out of the header.
    void* library;
    void* face;
};

} // namespace tq::platform
