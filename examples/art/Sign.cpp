#include "Sign.h"

#include <string_view>

namespace art {

namespace {

const tq::Rgb GOLD{230, 190, 60};
const tq::Rgb BOARD{60, 40, 20};
const tq::Rgb INK{250, 240, 220};
const tq::Rgb RULE{150, 120, 70};
const tq::Rgb SHADOW{30, 30, 30};
const tq::Rgb HEART{220, 40, 60};

void put(tq::CellArt& art, int layer, int x, int y, char32_t ch, tq::Rgb fg, tq::Rgb bg) {
    art.setCell(layer, x, y, tq::CellArt::Cell{ch, fg, bg, false});
}

void write(tq::CellArt& art, int layer, int x, int y, std::u32string_view text, tq::Rgb fg) {
    for (char32_t ch : text) {
        put(art, layer, x++, y, ch, fg, BOARD);
    }
}

} // namespace

tq::CellArt makeSign() {
    tq::CellArt art(SIGN_WIDTH, SIGN_HEIGHT, 2);
    const int right = SIGN_WIDTH - 2;   // the board's last column
    const int bottom = SIGN_HEIGHT - 2; // its last row

    // The board and its frame.
    for (int y = 0; y <= bottom; ++y) {
        for (int x = 0; x <= right; ++x) {
            const bool side = x == 0 || x == right;
            const bool edge = y == 0 || y == bottom;
            char32_t ch = U' ';
            if (side && edge) {
                ch = y == 0 ? (x == 0 ? U'╔' : U'╗') : (x == 0 ? U'╚' : U'╝');
            } else if (side) {
                ch = U'║';
            } else if (edge) {
                ch = U'═';
            }
            put(art, 0, x, y, ch, GOLD, BOARD);
        }
    }
    // A shadow one cell down and right; its two far corners stay clear.
    tq::CellArt::Cell clear;
    clear.transparent = true;
    for (int y = 0; y < SIGN_HEIGHT; ++y) {
        art.setCell(0, SIGN_WIDTH - 1, y, clear);
    }
    for (int x = 0; x < SIGN_WIDTH; ++x) {
        art.setCell(0, x, SIGN_HEIGHT - 1, clear);
    }
    for (int y = 1; y < SIGN_HEIGHT; ++y) {
        put(art, 0, SIGN_WIDTH - 1, y, U'▒', SHADOW, tq::Rgb{});
    }
    for (int x = 1; x < SIGN_WIDTH; ++x) {
        put(art, 0, x, SIGN_HEIGHT - 1, U'▒', SHADOW, tq::Rgb{});
    }

    write(art, 0, 11, 2, U"TESSELINK", INK);
    for (int x = 3; x <= right - 3; ++x) {
        put(art, 0, x, 4, U'─', RULE, BOARD);
    }
    write(art, 0, 7, 6, U"art in layers, é", INK);

    // The top layer: shades beside the title, a heart on the rule.
    write(art, 1, 6, 2, U"░▒▓", GOLD);
    write(art, 1, 22, 2, U"▓▒░", GOLD);
    put(art, 1, 15, 4, U'♥', HEART, BOARD);
    return art;
}

} // namespace art
