/*
 * Turns UTF-8 bytes into code points in layers: the lead byte gives the length, the sequence
 * decoder checks and assembles that many bytes, and the text decoder walks a string with both,
 * stopping at the first error.
 */
#include "engine/platform/Utf8.h"

namespace tq::platform {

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
    if (length == 0 || length > 4 || utf8Length(bytes[0]) != length) {
        return false;
    }
    if (length == 1) {
        codePoint = bytes[0];
        return true;
    }
    // The shift leaves only the lead byte's payload bits: 0x1f for two bytes, 0x0f for three, 0x07
    // for four.
    char32_t c = bytes[0] & (0x7fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xc0) != 0x80) {
            return false;
        }
        c = (c << 6) | (bytes[i] & 0x3f);
    }
    // Valid continuation bytes can still form an overlong sequence: e0 80 af assembles to 0x2f,
    // below 0x800, and is refused.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (c < least || c > 0x10ffff || (c >= 0xd800 && c < 0xe000)) {
        return false;
    }
    codePoint = c;
    return true;
}

bool decodeUtf8(const std::string& text, std::vector<char32_t>& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::vector<char32_t> decoded;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8Length(bytes[i]);
        char32_t c = 0;
        // The bounds test must precede the decoder, which reads `length` bytes unchecked.
        if (length == 0 || length > text.size() - i || !decodeUtf8Sequence(bytes + i, length, c)) {
            return false;
        }
        decoded.push_back(c);
        i += length;
    }
    out.insert(out.end(), decoded.begin(), decoded.end());
    return true;
}

} // namespace tq::platform
