#include "engine/platform/terminal/AsciiFallback.h"

namespace tq::platform {

namespace {

// U+00C0 to U+00FF: letters to their base letter, × and ÷ to x and /.
constexpr const char LATIN1_LETTERS[] = "AAAAAAACEEEEIIII"
                                        "DNOOOOOxOUUUUYTs"
                                        "aaaaaaaceeeeiiii"
                                        "dnooooo/ouuuuyty";

// The box-drawing block, U+2500 to U+257F.
char boxDrawing(char32_t ch) {
    const unsigned offset = static_cast<unsigned>(ch - 0x2500);
    // Light and heavy lines, whole and dashed, in pairs: horizontal, vertical.
    if (offset < 0x0c) {
        return (offset / 2) % 2 == 0 ? '-' : '|';
    }
    if (offset >= 0x4c && offset < 0x50) {
        return offset < 0x4e ? '-' : '|';
    }
    if (ch == U'\u2550') {
        return '-';
    }
    if (ch == U'\u2551') {
        return '|';
    }
    if (ch == U'\u2571') {
        return '/';
    }
    if (ch == U'\u2572') {
        return '\\';
    }
    if (ch == U'\u2573') {
        return 'X';
    }
    // Half lines alternate: left, up, right, down.
    if (offset >= 0x74) {
        return offset % 2 == 0 ? '-' : '|';
    }
    // Corners, tees and crosses, single, double and rounded.
    return '+';
}

struct Symbol {
    char32_t ch;
    char ascii;
};

constexpr Symbol SYMBOLS[] = {
    {U'\u00a0', ' '},  {U'\u00a6', '|'}, {U'\u00ab', '<'}, {U'\u00ad', '-'}, {U'\u00b0', 'o'},
    {U'\u00b7', '.'},  {U'\u00bb', '>'}, {U'\u2013', '-'}, {U'\u2014', '-'}, {U'\u2018', '\''},
    {U'\u2019', '\''}, {U'\u201c', '"'}, {U'\u201d', '"'}, {U'\u2022', '*'}, {U'\u2026', '.'},
    {U'\u2190', '<'},  {U'\u2191', '^'}, {U'\u2192', '>'}, {U'\u2193', 'v'}, {U'\u2219', '.'},
    {U'\u2248', '~'},  {U'\u2264', '<'}, {U'\u2265', '>'}, {U'\u25a0', '#'}, {U'\u25b2', '^'},
    {U'\u25b6', '>'},  {U'\u25ba', '>'}, {U'\u25bc', 'v'}, {U'\u25c0', '<'}, {U'\u25c4', '<'},
    {U'\u25cb', 'o'},  {U'\u25cf', '*'}, {U'\u263a', '@'}, {U'\u263b', '@'}, {U'\u2665', 'v'},
    {U'\u2666', '*'},
};

} // namespace

char asciiFallback(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7f) {
        return static_cast<char>(ch);
    }
    if (ch >= 0xc0 && ch <= 0xff) {
        return LATIN1_LETTERS[ch - 0xc0];
    }
    if (ch >= 0x2500 && ch <= 0x257f) {
        return boxDrawing(ch);
    }
    if (ch >= 0x2580 && ch <= 0x259f) {
        return '#';
    }
    for (const Symbol& symbol : SYMBOLS) {
        if (symbol.ch == ch) {
            return symbol.ascii;
        }
    }
    return '?';
}

} // namespace tq::platform
