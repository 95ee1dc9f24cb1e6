/*
 * Converts between UTF-8 bytes and code points, with one strict decoder underneath. The lead byte
 * gives a sequence's length, and decodeUtf8Sequence then checks the rest. decodeUtf8 gives up at
 * the first bad sequence, while nextCodePoint replaces it and moves on; the lenient decoder and
 * the counter both step through nextCodePoint, so they agree on any text.
 */
#include "engine/types/Utf8.h"

namespace tq {

std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xc2 && lead <= 0xdf) {
        return 2;
    }
    if (lead >= 0xe0 && lead <= 0xef) {
        return 3;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        return 4;
    }
    return 0;
}

bool decodeUtf8Sequence(const unsigned char* bytes, std::size_t length, char32_t& codePoint) {
    // The zero test comes first, so that bytes[0] is not read from an empty sequence.
    if (length == 0 || length > 4 || utf8Length(bytes[0]) != length) {
        return false;
    }
    if (length == 1) {
        codePoint = bytes[0];
        return true;
    }
    // The shift leaves the lead's payload bits: 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4. For e2
    // 82 ac, c goes 0x2, 0x82, 0x20ac.
    char32_t c = bytes[0] & (0x7fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xc0) != 0x80) {
            return false;
        }
        c = (c << 6) | (bytes[i] & 0x3f);
    }
    // The smallest value that needs this length; e0 80 80 decodes to 0, below 0x800, and is
    // refused as overlong.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (c < least || c > 0x10ffff || (c >= 0xd800 && c < 0xe000)) {
        return false;
    }
    codePoint = c;
    return true;
}

bool decodeUtf8(const std::string& text, std::vector<char32_t>& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // Collected apart from `out`, which must stay untouched if a later sequence fails.
    std::vector<char32_t> decoded;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8Length(bytes[i]);
        char32_t c = 0;
        // The length is compared with the bytes left before decoding, which would otherwise read
        // past the end. As i is below the size, the subtraction cannot wrap.
        if (length == 0 || length > text.size() - i || !decodeUtf8Sequence(bytes + i, length, c)) {
            return false;
        }
        decoded.push_back(c);
        i += length;
    }
    out.insert(out.end(), decoded.begin(), decoded.end());
    return true;
}

char32_t nextCodePoint(const std::string& text, std::size_t& at) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    const std::size_t i = at;
    const std::size_t length = utf8Length(bytes[i]);
    char32_t c = 0;
    if (length != 0 && length <= size - i && decodeUtf8Sequence(bytes + i, length, c)) {
        at += length;
        return c;
    }
    // A maximal valid prefix counts as one replacement: the lead byte, then
    // the continuation bytes the lead allows, while they last.
    std::size_t used = 1;
    // For e2 82 62, 0x82 is taken and 0x62 ends the loop with used at 2, so the next call starts
    // at 0x62. Since used starts at 1, `at` moves on even for a stray byte, and the callers' loops
    // end.
    if (length > 1) {
        const unsigned char lead = bytes[i];
        for (; used < length && i + used < size; ++used) {
            const unsigned char next = bytes[i + used];
            // The second byte's narrower ranges rule out overlong forms,
            // surrogates and values past U+10FFFF.
            unsigned char low = 0x80;
            unsigned char high = 0xbf;
            if (used == 1) {
                if (lead == 0xe0) {
                    low = 0xa0;
                } else if (lead == 0xed) {
                    high = 0x9f;
                } else if (lead == 0xf0) {
                    low = 0x90;
                } else if (lead == 0xf4) {
                    high = 0x8f;
                }
            }
            if (next < low || next > high) {
                break;
            }
        }
    }
    at += used;
    return REPLACEMENT_CHARACTER;
}

std::size_t countCodePoints(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) {
        nextCodePoint(text, at);
    }
    return count;
}

std::u32string decodeUtf8Lenient(const std::string& text) {
    std::u32string out;
    // Each code point consumes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        out.push_back(nextCodePoint(text, at));
    }
    return out;
}

void appendUtf8(char32_t c, std::string& out) {
    // Replaced before the length is chosen, so a bad value takes the three-byte branch.
    if (c > 0x10ffff || (c >= 0xd800 && c < 0xe000)) {
        c = REPLACEMENT_CHARACTER;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
    }
}

std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        appendUtf8(c, out);
    }
    return out;
}

} // namespace tq
