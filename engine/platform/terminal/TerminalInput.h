#pragma once

#include <cstddef>
#include <vector>

#include "engine/types/Input.h"

namespace tq::platform {

// One thing a terminal said: a key, with the character it typed if any, a
// further character typed by the same key, a pointer move or button press
// in cells (0-based, from the top-left cell), or Ctrl-C.
struct TerminalInput {
    enum class Kind { KEY, MOUSE_MOVED, MOUSE_PRESSED, INTERRUPT, TEXT, FOCUS_LOST };
    // How a key came. A terminal on its own only says a key was TYPED: no
    // release follows, and a held key comes again and again. The kitty
    // keyboard protocol reports each press, repeat and release.
    enum class KeyEvent { TYPED, PRESSED, REPEATED, RELEASED };
    Kind kind = Kind::KEY;
    KeyboardKey key = KeyboardKey::UNDEFINED;
    KeyEvent event = KeyEvent::TYPED;
    // The printable character typed (KEY, TEXT); 0 for none.
    char32_t text = 0;
    MouseButton button = MouseButton::UNDEFINED;
    int column = 0;
    int row = 0;

    bool operator==(const TerminalInput& o) const {
        return kind == o.kind && key == o.key && event == o.event && text == o.text &&
               button == o.button && column == o.column && row == o.row;
    }
};

// The engine key of a character a terminal sends: tq::keyForCharacter, and
// also ENTER for a carriage return and SLASH for '?'.
KeyboardKey keyForCharacter(char c);

// Decodes bytes read from a terminal into `out` and returns how many bytes
// were used. Understood: printable characters and UTF-8 (each a key with
// its character), control characters (Ctrl-C is INTERRUPT, DEL and Ctrl-H
// BACKSPACE, other Ctrl-letters give LEFT_CONTROL and the letter), the
// cursor, function, editing and keypad keys of xterm, VT100 and the Linux
// console, the kitty keyboard protocol's reports ("CSI code:shifted ;
// modifiers:event ; text u" and the older forms with an event type), and
// xterm mouse reports in SGR 1006 and in the older X10 form. Keys the engine
// has no name for give UNDEFINED; reports it has no use for (button
// releases, the wheel, focus, answers to queries) give nothing.
//
// With `eventsReported` (the terminal speaks the keyboard protocol with
// event types), a key sequence without an event type is a PRESSED key whose
// release will follow, and a focus-out report is FOCUS_LOST: the releases
// of keys held then go elsewhere. Otherwise a key sequence is TYPED and
// focus reports give nothing. Plain bytes are always TYPED.
//
// A sequence cut off at the end is left unused for the next call, unless
// `flushIncomplete`: then its Escape is a key of its own and the bytes after
// it are read as typed. That is how a lone Escape key arrives.
std::size_t decodeTerminalInput(const char* bytes, std::size_t length, bool flushIncomplete,
                                std::vector<TerminalInput>& out, bool eventsReported = false);

} // namespace tq::platform
