#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Input.h"

namespace tq::platform {

// One thing a terminal said: a key, a pointer move or button press in cells
// (0-based, from the top-left cell), or Ctrl-C.
struct TerminalInput {
    enum class Kind { KEY, MOUSE_MOVED, MOUSE_PRESSED, INTERRUPT };
    Kind kind = Kind::KEY;
    KeyboardKey key = KeyboardKey::UNDEFINED;
    MouseButton button = MouseButton::UNDEFINED;
    int column = 0;
    int row = 0;

    bool operator==(const TerminalInput& o) const {
        return kind == o.kind && key == o.key && button == o.button && column == o.column &&
               row == o.row;
    }
};

// The engine key of a printable character or of Enter, Tab and Escape.
// Letters of either case give their letter; '-' and '+' give SUBTRACT and
// ADD, as the keypad sends them; other characters give UNDEFINED.
KeyboardKey keyForCharacter(char c);

// Decodes bytes read from a terminal into `out` and returns how many bytes
// were used. Understood: printable characters, control characters (Ctrl-C
// is INTERRUPT, other Ctrl-letters give LEFT_CONTROL and the letter), the
// cursor, function and editing keys of xterm, VT100 and the Linux console,
// and xterm mouse reports in SGR 1006 and in the older X10 form. Keys the
// engine has no name for give UNDEFINED; reports it has no use for (button
// releases, the wheel, focus) give nothing.
//
// A sequence cut off at the end is left unused for the next call, unless
// `flushIncomplete`: then its Escape is a key of its own and the bytes after
// it are read as typed. That is how a lone Escape key arrives.
std::size_t decodeTerminalInput(const char* bytes, std::size_t length, bool flushIncomplete,
                                std::vector<TerminalInput>& out);

} // namespace tq::platform
