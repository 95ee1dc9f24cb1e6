// Draws a box of line-drawing, shades, accented and symbol glyphs, a wide
// character and a combining mark in the terminal it runs in, then waits for
// a key, for terminal_glyphs.py to read through a terminal emulator.

#include "tests/programs/TerminalScene.h"

using tq::Rgb;
using tq::Vector;
using tq::platform::TerminalBackend;
using tq::test::text;
using tq::test::waitForKey;

int main() {
    TerminalBackend terminal(12, 6);
    if (terminal.open() != 0) {
        return 2;
    }
    text(terminal, 0, "┌────────┐");
    text(terminal, 1, "│░▒▓█é♥·•│");
    // A wide character, then a combining acute accent, each in a cell of its own.
    text(terminal, 2, "│魚x\u0301y    │");
    text(terminal, 3, "╚════════╝");
    // In a colour of its own: drawn by the true-colour path where there is one.
    terminal.drawCell(Vector(8.0f, 2.0f), U'♥', Rgb{255, 64, 128}, Rgb{0, 0, 64});
    text(terminal, 4, "ready");
    terminal.present();
    if (!waitForKey(terminal)) {
        return 3;
    }
    terminal.close();
    return 0;
}
