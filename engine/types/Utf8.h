#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tq {

// Strict UTF-8, as terminals, pages, sprite files and games hand text to the
// engine: no overlong forms, no surrogates, nothing past U+10FFFF.

// What a malformed sequence is drawn as.
inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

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

// Every code point of the text, each malformed or cut-off sequence becoming
// one U+FFFD: the longest start of a valid sequence counts as one, as the
// Unicode standard recommends, so "a\xe2\x82b" is a, U+FFFD, b.
std::u32string decodeUtf8Lenient(const std::string& text);
// The same a code point at a time: the one at byte `at`, which must be below
// text.size(), moving `at` past it.
char32_t nextCodePoint(const std::string& text, std::size_t& at);
// How many code points decodeUtf8Lenient would give.
std::size_t countCodePoints(const std::string& text);

// The UTF-8 of a code point appended to `out`; a surrogate or a value past
// U+10FFFF appends U+FFFD's.
void appendUtf8(char32_t codePoint, std::string& out);
std::string encodeUtf8(const std::u32string& text);

} // namespace tq
