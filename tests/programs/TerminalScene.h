#pragma once

// What the scenes drawn in a terminal for the pseudo-terminal tests share.

#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/terminal/TerminalBackend.h"
#include "engine/types/Utf8.h"

namespace tq::test {

// True once a key arrives; false after ten seconds without one.
inline bool waitForKey(platform::TerminalBackend& terminal) {
    for (int i = 0; i < 1000; ++i) {
        platform::InputEvent event;
        while (terminal.pollInput(event)) {
            if (event.kind == platform::InputEvent::Kind::KEY_PRESSED) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// White text from column 0 of the row, a code point a cell.
inline void text(platform::TerminalBackend& terminal, int row, const std::string& utf8) {
    const std::u32string cells = decodeUtf8Lenient(utf8);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        terminal.drawCell(Vector(static_cast<float>(i), static_cast<float>(row)), cells[i], WHITE);
    }
}

} // namespace tq::test
