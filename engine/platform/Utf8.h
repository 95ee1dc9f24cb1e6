#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tq::platform {

// Strict UTF-8, as terminals, pages and tests hand text to the engine: no
// overlong forms, no surrogates, nothing past U+10FFFF.

// The length of the sequence a byte starts: 1 for ASCII, 2 to 4 for a lead
// byte, 0 for a byte that starts none (a continuation byte, 0xc0, 0xc1,
// 0xf5 and above).
std::size_t utf8Length(unsigned char lead);

// The code point of one whole sequence of `length` bytes, `length` being
// utf8Length of its first byte; false when it is malformed: a byte that is
// not a continuation, an overlong form, a surrogate.
bool decodeUtf8Sequence(const unsigned char* bytes, std::size_t length, char32_t& codePoint);

// Every code point of the text, appended to `out`; false, and nothing
// appended, when any sequence is malformed or cut off at the end.
bool decodeUtf8(const std::string& text, std::vector<char32_t>& out);

} // namespace tq::platform
