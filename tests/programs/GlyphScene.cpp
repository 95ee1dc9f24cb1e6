// Draws a box of line-drawing, shades, accented and symbol glyphs, a wide
// character and a combining mark in the terminal it runs in, then waits for
// a key, for terminal_glyphs.py to read through a terminal emulator.

#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/terminal/TerminalBackend.h"
#include "engine/types/Utf8.h"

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

void text(TerminalBackend& terminal, int row, const std::string& utf8) {
    const std::u32string cells = tq::decodeUtf8Lenient(utf8);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        terminal.drawCell(Vector(static_cast<float>(i), static_cast<float>(row)), cells[i],
                          tq::WHITE);
    }
}

} // namespace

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
