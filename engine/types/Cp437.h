#pragma once

namespace tq {

// Code page 437, the IBM PC's character set that most tile sheets and
// REXPaint's files are laid out in: byte 0x01 is a smiling face, 0xB3 a
// vertical line, 0xDB a full block.

// The code point of a CP437 byte. 0x00 is a space: sheets and art files
// keep it blank.
char32_t cp437ToUnicode(unsigned char byte);

// The byte of a code point CP437 has; -1 for one it lacks. A space is 0x20.
int unicodeToCp437(char32_t codePoint);

} // namespace tq
