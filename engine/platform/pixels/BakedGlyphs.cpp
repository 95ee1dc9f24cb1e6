/*
 * Keeps glyph bitmaps by character size and code point, and turns the whole collection into one
 * byte string and back. encode writes a magic, the font name, then each size with its glyphs;
 * decode reads the same fields in the same order and widths, so the two must change together.
 * decode fills a local object and hands it over only at the very end, so refused bytes leave `out`
 * untouched and a phrase in `reason`.
 */
#include "engine/platform/pixels/BakedGlyphs.h"

#include <algorithm>
#include <cstring>

namespace tq::platform {

namespace {

constexpr char MAGIC[] = "TQGLYPH1";
// Less the string's closing zero, so 8 bytes.
constexpr std::size_t MAGIC_SIZE = sizeof MAGIC - 1;

// Lowest byte first: 258 in two bytes is 2, 1. What does not fit in `bytes` bytes is dropped.
void put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Reads forward through the bytes, never past their end.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes(bytes) {}
    // take and skip check nothing themselves, so this has to be asked before them. Subtracting,
    // rather than adding to `at`, keeps a huge count from wrapping round.
    bool has(std::size_t count) const { return bytes.size() - at >= count; }
    std::uint32_t take(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            // Through unsigned char, or a byte of 0x80 and above could be sign-extended and fill
            // the higher bits with ones.
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]))
                     << (8 * i);
        }
        at += static_cast<std::size_t>(count);
        return value;
    }
    const char* here() const { return bytes.data() + at; }
    void skip(std::size_t count) { at += count; }

private:
    // Held by reference: the string must outlive the reader.
    const std::string& bytes;
    std::size_t at = 0;
};

} // namespace

// Cut to the length decode accepts, so that an encoded name can be read back.
void BakedGlyphs::setFontName(const std::string& name) {
    fontName = name.substr(0, MAX_FONT_NAME);
}

// "fonts/a.ttf" gives "a.ttf"; a name without a slash is returned as it is.
std::string BakedGlyphs::fontNameOf(const std::string& fontFile) {
    const std::size_t slash = fontFile.find_last_of('/');
    return slash == std::string::npos ? fontFile : fontFile.substr(slash + 1);
}

// A glyph already held for this size and code point is replaced.
void BakedGlyphs::add(unsigned characterSize, char32_t codePoint, const GlyphAtlas::Glyph& glyph) {
    bySize[characterSize][codePoint] = glyph;
}

bool BakedGlyphs::hasSize(unsigned characterSize) const { return bySize.count(characterSize) != 0; }

// Null when the size or the code point was not baked. A code point baked as missing from the font
// gives a glyph with `found` false instead. The pointer is into this object's own storage.
const GlyphAtlas::Glyph* BakedGlyphs::find(unsigned characterSize, char32_t codePoint) const {
    const auto size = bySize.find(characterSize);
    if (size == bySize.end()) {
        return nullptr;
    }
    const auto glyph = size->second.find(codePoint);
    return glyph == size->second.end() ? nullptr : &glyph->second;
}

std::vector<unsigned> BakedGlyphs::sizes() const {
    std::vector<unsigned> out;
    for (const auto& size : bySize) {
        out.push_back(size.first);
    }
    return out;
}

std::string BakedGlyphs::encode() const {
    std::string out(MAGIC, MAGIC_SIZE);
    put(out, static_cast<std::uint32_t>(fontName.size()), 2);
    out += fontName;
    put(out, static_cast<std::uint32_t>(bySize.size()), 4);
    for (const auto& size : bySize) {
        put(out, size.first, 4);
        put(out, static_cast<std::uint32_t>(size.second.size()), 4);
        // In code point order, so that the same glyphs make the same file.
        std::vector<char32_t> codes;
        for (const auto& glyph : size.second) {
            codes.push_back(glyph.first);
        }
        std::sort(codes.begin(), codes.end());
        for (char32_t code : codes) {
            const GlyphAtlas::Glyph& g = size.second.at(code);
            put(out, static_cast<std::uint32_t>(code), 4);
            // Offsets may be negative and keep their bit pattern: -3 is stored as 0xFFFD, and
            // decode's cast to int16_t makes it -3 again.
            put(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(g.left)), 2);
            put(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(g.top)), 2);
            // A code point no font has is kept as a zero-sized glyph with
            // no coverage: the box is the caller's.
            put(out, g.found ? static_cast<std::uint32_t>(g.width) : 0xFFFFu, 2);
            put(out, g.found ? static_cast<std::uint32_t>(g.height) : 0u, 2);
            if (g.found) {
                // No length is written: decode expects exactly width x height bytes, so the
                // coverage must hold that many.
                out.append(reinterpret_cast<const char*>(g.coverage.data()), g.coverage.size());
            }
        }
    }
    return out;
}

int BakedGlyphs::decode(const std::string& bytes, BakedGlyphs& out, std::string& reason) {
    Reader in(bytes);
    if (!in.has(MAGIC_SIZE) || std::memcmp(in.here(), MAGIC, MAGIC_SIZE) != 0) {
        reason = "it is no baked glyph file";
        return -1;
    }
    in.skip(MAGIC_SIZE);
    if (!in.has(2)) {
        reason = "it is cut short";
        return -1;
    }
    const std::uint32_t nameLength = in.take(2);
    if (nameLength > MAX_FONT_NAME) {
        reason = "its font name is too long";
        return -1;
    }
    // One check for the name and the four-byte size count after it.
    if (!in.has(nameLength + 4)) {
        reason = "it is cut short";
        return -1;
    }
    BakedGlyphs read;
    read.fontName.assign(in.here(), nameLength);
    in.skip(nameLength);
    const std::uint32_t sizeCount = in.take(4);
    if (sizeCount > MAX_SIZES) {
        reason = "it claims too many sizes";
        return -1;
    }
    for (std::uint32_t s = 0; s < sizeCount; ++s) {
        if (!in.has(8)) {
            reason = "it is cut short";
            return -1;
        }
        const unsigned characterSize = in.take(4);
        const std::uint32_t count = in.take(4);
        // hasSize has to be asked before the line below creates the entry. A size given twice is
        // refused, while a repeated code point just replaces the earlier glyph.
        if (characterSize == 0 || count > MAX_GLYPHS || read.hasSize(characterSize)) {
            reason = "a size is out of bounds or given twice";
            return -1;
        }
        auto& glyphs = read.bySize[characterSize];
        for (std::uint32_t i = 0; i < count; ++i) {
            // The fixed part of a glyph: four bytes of code point, then two each for left, top,
            // width and height.
            if (!in.has(12)) {
                reason = "it is cut short";
                return -1;
            }
            const char32_t code = static_cast<char32_t>(in.take(4));
            GlyphAtlas::Glyph g;
            g.left = static_cast<std::int16_t>(in.take(2));
            g.top = static_cast<std::int16_t>(in.take(2));
            const std::uint32_t width = in.take(2);
            const std::uint32_t height = in.take(2);
            // Tested before the side limits, as it is a mark and not a size. A glyph of 0 x 0, by
            // contrast, is an ordinary one without coverage bytes.
            if (width == 0xFFFFu && height == 0) {
                g.found = false;
            } else if (width > MAX_SIDE || height > MAX_SIDE) {
                reason = "a glyph is out of bounds";
                return -1;
            } else {
                g.width = static_cast<int>(width);
                g.height = static_cast<int>(height);
                // One byte a pixel: 10 x 12 needs 120 more bytes.
                const std::size_t area = static_cast<std::size_t>(width) * height;
                if (!in.has(area)) {
                    reason = "it is cut short";
                    return -1;
                }
                const auto* p = reinterpret_cast<const std::uint8_t*>(in.here());
                g.coverage.assign(p, p + area);
                in.skip(area);
            }
            glyphs[code] = std::move(g);
        }
    }
    // Leftover bytes mean that the counts and the content disagree, so the whole input is refused.
    if (in.has(1)) {
        reason = "it has bytes after its glyphs";
        return -1;
    }
    out = std::move(read);
    return 0;
}

} // namespace tq::platform
