// Draws two frames of coloured cells in the terminal it runs in, each after
// a key, for terminal_colours.py to read through a terminal emulator.

#include <chrono>
#include <thread>

#include "engine/platform/terminal/TerminalBackend.h"

namespace {

using tq::Rgb;
using tq::Vector;
using tq::platform::InputEvent;
using tq::platform::TerminalBackend;

// True once a key arrives; false after ten seconds without one.
bool waitForKey(TerminalBackend& terminal) {
    for (int i = 0; i < 1000; ++i) {
        InputEvent event;
        while (terminal.pollInput(event)) {
            if (event.kind == InputEvent::Kind::KEY_PRESSED) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void text(TerminalBackend& terminal, int row, const char* line) {
    for (int i = 0; line[i] != '\0'; ++i) {
        terminal.drawCell(Vector(static_cast<float>(i), static_cast<float>(row)), line[i],
                          tq::WHITE);
    }
}

} // namespace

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
