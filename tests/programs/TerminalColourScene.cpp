// Draws two frames of coloured cells in the terminal it runs in, each after
// a key, for terminal_colours.py to read through a terminal emulator.

#include "tests/programs/TerminalScene.h"

using tq::Rgb;
using tq::Vector;
using tq::platform::TerminalBackend;
using tq::test::text;
using tq::test::waitForKey;

int main() {
    TerminalBackend terminal(20, 4);
    if (terminal.open() != 0) {
        return 2;
    }
    // Orange on navy, a named colour, white on blue, green on black.
    terminal.drawCell(Vector(0, 0), 'A', Rgb{255, 128, 0}, Rgb{0, 0, 64});
    terminal.drawCell(Vector(1, 0), 'B', tq::RED);
    terminal.drawCell(Vector(2, 0), 'C', tq::toRgb(tq::WHITE), tq::toRgb(tq::BLUE));
    terminal.drawCell(Vector(3, 0), 'D', Rgb{10, 200, 30}, Rgb{});
    text(terminal, 1, "one");
    terminal.present();
    if (!waitForKey(terminal)) {
        return 3;
    }
    // A background a step away, a colour next to a named one, a named
    // colour where there was a background, and a cell left blank.
    terminal.drawCell(Vector(0, 0), 'A', Rgb{255, 128, 0}, Rgb{0, 0, 65});
    terminal.drawCell(Vector(1, 0), 'B', Rgb{250, 0, 0}, Rgb{});
    terminal.drawCell(Vector(2, 0), 'C', tq::RED);
    text(terminal, 1, "two");
    terminal.present();
    if (!waitForKey(terminal)) {
        return 3;
    }
    terminal.close();
    return 0;
}
