#pragma once

#include <istream>
#include <memory>
#include <string>

namespace tq {

class Sprite;

// Parses the sprite file format from a stream. Logs the line-numbered error
// of the first fault and returns null; the caller logs the outcome.
//
// The file is UTF-8, optionally starting with a byte-order mark. Lines 1-4:
// frame count, width, height, slowdown (each a positive leading integer,
// read like atoi); line 5: colour word; then frame after frame of `height`
// lines of exactly `width` characters, with no separators. A character is a
// code point, a cell on screen: "╔═╗" is 3 wide, as "abc" is. A frame line
// that is not well-formed UTF-8 is refused with its line and column, as a
// file saved in Latin-1 or CP437 would otherwise draw wrong characters.
std::unique_ptr<Sprite> readSprite(std::istream& in);

// The leading integer of a line as atoi reads it (blanks, one sign, digits),
// clamped to the int range instead of overflowing; 0 without digits.
int leadingInteger(const std::string& line);

} // namespace tq
