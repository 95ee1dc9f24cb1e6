#include "engine/platform/terminal/TerminalInput.h"

#include <cstdint>

#include "engine/types/Utf8.h"

namespace tq::platform {

namespace {

constexpr unsigned char ESC = 0x1b;
// Longer than any sequence a terminal sends: the rest is noise.
constexpr std::size_t MAX_SEQUENCE = 32;

// A sequence's length, 0 when it is cut off, or how much noise to skip.
struct Parsed {
    enum class Result { DONE, INCOMPLETE, NOISE };
    Result result = Result::DONE;
    std::size_t length = 0;
};

KeyboardKey offset(KeyboardKey first, int by) {
    return static_cast<KeyboardKey>(static_cast<int>(first) + by);
}

using KeyEvent = TerminalInput::KeyEvent;

// How the keys of one sequence came, with the character they typed.
struct KeyReport {
    KeyEvent event = KeyEvent::TYPED;
    char32_t text = 0;
};

void pushKey(std::vector<TerminalInput>& out, KeyboardKey key, KeyReport report = KeyReport()) {
    TerminalInput in;
    in.key = key;
    in.event = report.event;
    // Releases type nothing.
    in.text = report.event == KeyEvent::RELEASED ? 0 : report.text;
    out.push_back(in);
}

void pushMouse(std::vector<TerminalInput>& out, TerminalInput::Kind kind, MouseButton button,
               int column, int row) {
    TerminalInput in;
    in.kind = kind;
    in.button = button;
    in.column = column;
    in.row = row;
    out.push_back(in);
}

// Button code, 1-based cell and press or release of an xterm mouse report.
void mouseReport(int code, int x, int y, bool released, std::vector<TerminalInput>& out) {
    if (released || x < 1 || y < 1) {
        return;
    }
    const int column = x - 1;
    const int row = y - 1;
    if (code & 32) {
        // Motion, with or without a button held.
        pushMouse(out, TerminalInput::Kind::MOUSE_MOVED, MouseButton::UNDEFINED, column, row);
    } else if (code & 128) {
        // Buttons 8 to 11: pressed, but without an engine name.
        pushMouse(out, TerminalInput::Kind::MOUSE_PRESSED, MouseButton::UNDEFINED, column, row);
    } else if (code & 64) {
        // The wheel: dropped, as in the window.
    } else {
        switch (code & 3) {
        case 0:
            pushMouse(out, TerminalInput::Kind::MOUSE_PRESSED, MouseButton::LEFT, column, row);
            break;
        case 1:
            pushMouse(out, TerminalInput::Kind::MOUSE_PRESSED, MouseButton::MIDDLE, column, row);
            break;
        case 2:
            pushMouse(out, TerminalInput::Kind::MOUSE_PRESSED, MouseButton::RIGHT, column, row);
            break;
        default: break; // an X10 release
        }
    }
}

// The key of "ESC [ n ~"; false for a number that is no key.
bool tildeKey(int n, KeyboardKey& key) {
    if (n >= 11 && n <= 15) {
        key = offset(KeyboardKey::F1, n - 11);
    } else if (n >= 17 && n <= 21) {
        key = offset(KeyboardKey::F6, n - 17);
    } else if (n == 23 || n == 24) {
        key = offset(KeyboardKey::F11, n - 23);
    } else if (n == 1 || n == 7) {
        key = KeyboardKey::HOME;
    } else if (n == 4 || n == 8) {
        key = KeyboardKey::END;
    } else if (n == 2) {
        key = KeyboardKey::INSERT;
    } else if (n == 3) {
        key = KeyboardKey::DELETE;
    } else if (n == 5) {
        key = KeyboardKey::PAGE_UP;
    } else if (n == 6) {
        key = KeyboardKey::PAGE_DOWN;
    } else if ((n >= 25 && n <= 34) || n == 57427) {
        // F13 and up, and the keypad's middle key.
        key = KeyboardKey::UNDEFINED;
    } else {
        // Bracketed paste markers and the rest: nothing.
        return false;
    }
    return true;
}

// The key of "ESC [ ... final" for a letter final; false for none.
bool csiLetterKey(char final, KeyboardKey& key) {
    switch (final) {
    case 'A': key = KeyboardKey::UP; return true;
    case 'B': key = KeyboardKey::DOWN; return true;
    case 'C': key = KeyboardKey::RIGHT; return true;
    case 'D': key = KeyboardKey::LEFT; return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': key = offset(KeyboardKey::F1, final - 'P'); return true;
    case 'Z': key = KeyboardKey::TAB; return true; // Shift-Tab
    case 'H': key = KeyboardKey::HOME; return true;
    case 'F': key = KeyboardKey::END; return true;
    case 'E': key = KeyboardKey::UNDEFINED; return true; // keypad 5
    default: return false;                               // focus reports and the rest
    }
}

// The key of "ESC O c", the cursor and keypad keys in application mode.
void ss3Key(char c, std::vector<TerminalInput>& out) {
    KeyboardKey key = KeyboardKey::UNDEFINED;
    if (c >= 'p' && c <= 'y') {
        KeyReport typed;
        typed.text = static_cast<char32_t>('0' + (c - 'p'));
        pushKey(out, offset(KeyboardKey::KEYPAD_0, c - 'p'), typed);
        return;
    }
    KeyReport typed;
    switch (c) {
    case 'M': pushKey(out, KeyboardKey::KEYPAD_ENTER); return;
    case 'j':
        key = KeyboardKey::KEYPAD_MULTIPLY;
        typed.text = '*';
        break;
    case 'k':
        key = KeyboardKey::ADD;
        typed.text = '+';
        break;
    case 'm':
        key = KeyboardKey::SUBTRACT;
        typed.text = '-';
        break;
    case 'o':
        key = KeyboardKey::KEYPAD_DIVIDE;
        typed.text = '/';
        break;
    case 'n': typed.text = '.'; break;
    case 'l': typed.text = ','; break;
    case 'X': typed.text = '='; break;
    default:
        if (csiLetterKey(c, key) && c != 'Z') {
            pushKey(out, key);
        }
        return;
    }
    pushKey(out, key, typed);
}

// Up to this many numbers per field, and fields per sequence.
constexpr int MAX_PARTS = 8;
constexpr int MAX_FIELDS = 4;

// The parameters of a CSI sequence: fields split by ';', each of numbers
// split by ':'; -1 for an empty number.
struct Fields {
    int count = 0;
    int parts[MAX_FIELDS] = {0, 0, 0, 0};
    long value[MAX_FIELDS][MAX_PARTS] = {};

    // The number, or `otherwise` when it is absent or empty.
    long get(int field, int part, long otherwise) const {
        if (field >= count || part >= parts[field] || value[field][part] < 0) {
            return otherwise;
        }
        return value[field][part];
    }
};

// False when the parameters are not digits, ';' and ':' alone, or too many.
bool parseFields(const unsigned char* p, std::size_t n, Fields& fields) {
    fields = Fields();
    fields.count = 1;
    long value = 0;
    bool any = false;
    auto finish = [&]() {
        int& parts = fields.parts[fields.count - 1];
        if (parts >= MAX_PARTS) {
            return false;
        }
        fields.value[fields.count - 1][parts++] = any ? value : -1;
        value = 0;
        any = false;
        return true;
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == ';' || p[i] == ':') {
            if (!finish()) {
                return false;
            }
            if (p[i] == ';') {
                if (fields.count >= MAX_FIELDS) {
                    return false;
                }
                ++fields.count;
            }
        } else if (p[i] >= '0' && p[i] <= '9') {
            // Beyond any code point: kept from growing.
            value = value > 10000000 ? value : value * 10 + (p[i] - '0');
            any = true;
        } else {
            return false;
        }
    }
    return finish();
}

// Modifier bits of the keyboard protocol (the field carries them plus 1).
constexpr long SHIFT = 1;
constexpr long CAPS_LOCK = 64;
// Ctrl, Alt, Super, Hyper and Meta: with any of them a key types nothing.
constexpr long COMMANDS = 2 | 4 | 8 | 16 | 32;
// The keyboard protocol's own codes for keys that have no character.
constexpr long KP_0 = 57399;

// The event type of the modifiers field; with none, a press.
KeyEvent eventOf(const Fields& fields, bool eventsReported) {
    switch (fields.get(1, 1, 0)) {
    case 1: return KeyEvent::PRESSED;
    case 2: return KeyEvent::REPEATED;
    case 3: return KeyEvent::RELEASED;
    default: return eventsReported ? KeyEvent::PRESSED : KeyEvent::TYPED;
    }
}

// The engine key of a keyboard protocol key code.
KeyboardKey keyForCode(long code) {
    if (code >= 32 && code < 127) {
        return keyForCharacter(static_cast<char>(code));
    }
    if (code >= KP_0 && code <= KP_0 + 9) {
        return offset(KeyboardKey::KEYPAD_0, static_cast<int>(code - KP_0));
    }
    switch (code) {
    case 13: return KeyboardKey::ENTER;
    case 9: return KeyboardKey::TAB;
    case 27: return KeyboardKey::ESCAPE;
    case 8:
    case 127: return KeyboardKey::BACKSPACE;
    case 57362: return KeyboardKey::PAUSE;
    case 57410: return KeyboardKey::KEYPAD_DIVIDE;
    case 57411: return KeyboardKey::KEYPAD_MULTIPLY;
    case 57412: return KeyboardKey::SUBTRACT;
    case 57413: return KeyboardKey::ADD;
    case 57414: return KeyboardKey::KEYPAD_ENTER;
    case 57417: return KeyboardKey::LEFT;
    case 57418: return KeyboardKey::RIGHT;
    case 57419: return KeyboardKey::UP;
    case 57420: return KeyboardKey::DOWN;
    case 57421: return KeyboardKey::PAGE_UP;
    case 57422: return KeyboardKey::PAGE_DOWN;
    case 57423: return KeyboardKey::HOME;
    case 57424: return KeyboardKey::END;
    case 57425: return KeyboardKey::INSERT;
    case 57426: return KeyboardKey::DELETE;
    case 57441: return KeyboardKey::LEFT_SHIFT;
    case 57442: return KeyboardKey::LEFT_CONTROL;
    case 57447: return KeyboardKey::RIGHT_SHIFT;
    case 57448: return KeyboardKey::RIGHT_CONTROL;
    default: return KeyboardKey::UNDEFINED;
    }
}

// The character a key code types with these modifiers when the terminal
// does not say; 0 for none. Shift follows a US layout unless the terminal
// gave the shifted key.
char32_t typedByCode(long code, long shifted, long modifiers) {
    if (modifiers & COMMANDS) {
        return 0;
    }
    if (code >= KP_0 && code <= KP_0 + 9) {
        return static_cast<char32_t>('0' + (code - KP_0));
    }
    switch (code) {
    case 57409: return '.';
    case 57410: return '/';
    case 57411: return '*';
    case 57412: return '-';
    case 57413: return '+';
    case 57415: return '=';
    case 57416: return ',';
    default: break;
    }
    // The protocol's private-use codes and the control characters type nothing.
    if (!isTypedCharacter(static_cast<char32_t>(code)) || (code >= 57344 && code <= 63743)) {
        return 0;
    }
    const bool shift = (modifiers & SHIFT) != 0;
    if (shift && shifted > 0 && isTypedCharacter(static_cast<char32_t>(shifted))) {
        return static_cast<char32_t>(shifted);
    }
    if (code >= 'a' && code <= 'z') {
        return static_cast<char32_t>(shift != ((modifiers & CAPS_LOCK) != 0) ? code - 32 : code);
    }
    if (shift && code < 127) {
        static const char plain[] = "`1234567890-=[]\\;',./";
        static const char shiftedUs[] = "~!@#$%^&*()_+{}|:\"<>?";
        for (std::size_t i = 0; plain[i] != '\0'; ++i) {
            if (plain[i] == code) {
                return static_cast<char32_t>(shiftedUs[i]);
            }
        }
    }
    return static_cast<char32_t>(code);
}

// A keyboard protocol "CSI ... u": the key, its event, and what it typed.
void protocolKey(const Fields& fields, bool eventsReported, std::vector<TerminalInput>& out) {
    const long code = fields.get(0, 0, -1);
    if (code < 0) {
        return;
    }
    const long modifiers = fields.get(1, 0, 1) - 1;
    KeyReport report;
    report.event = eventOf(fields, eventsReported);
    // Ctrl-C stops the game as it does without the protocol; once, not
    // again as it repeats or comes up.
    if (code == 'c' && (modifiers & 4) && !(modifiers & (COMMANDS & ~4))) {
        if (report.event == KeyEvent::PRESSED || report.event == KeyEvent::TYPED) {
            TerminalInput in;
            in.kind = TerminalInput::Kind::INTERRUPT;
            out.push_back(in);
        }
        return;
    }
    const int textParts = fields.count > 2 ? fields.parts[2] : 0;
    if (textParts > 0) {
        // The text the terminal says the key typed, one or more characters.
        const long first = fields.get(2, 0, 0);
        report.text =
            isTypedCharacter(static_cast<char32_t>(first)) ? static_cast<char32_t>(first) : 0;
    } else {
        report.text = typedByCode(code, fields.get(0, 1, -1), modifiers);
    }
    pushKey(out, keyForCode(code), report);
    if (report.event == KeyEvent::RELEASED) {
        return;
    }
    for (int i = 1; i < textParts; ++i) {
        const long more = fields.get(2, i, 0);
        if (isTypedCharacter(static_cast<char32_t>(more))) {
            TerminalInput in;
            in.kind = TerminalInput::Kind::TEXT;
            in.text = static_cast<char32_t>(more);
            out.push_back(in);
        }
    }
}

// "ESC [" at p[0..1]; the sequence after it.
Parsed parseCsi(const unsigned char* p, std::size_t n, bool eventsReported,
                std::vector<TerminalInput>& out) {
    if (n < 3) {
        return {Parsed::Result::INCOMPLETE, 0};
    }
    if (p[2] == 'M') {
        // X10 mouse: three bytes, each 32 more than its value.
        if (n < 6) {
            return {Parsed::Result::INCOMPLETE, 0};
        }
        const int code = p[3] - 32;
        mouseReport(code, p[4] - 32, p[5] - 32, (code & 3) == 3 && !(code & 32), out);
        return {Parsed::Result::DONE, 6};
    }
    if (p[2] == '[') {
        // The Linux console's F1 to F5.
        if (n < 4) {
            return {Parsed::Result::INCOMPLETE, 0};
        }
        if (p[3] >= 'A' && p[3] <= 'E') {
            pushKey(out, offset(KeyboardKey::F1, p[3] - 'A'));
            return {Parsed::Result::DONE, 4};
        }
        return {Parsed::Result::NOISE, 3};
    }
    const bool sgrMouse = p[2] == '<';
    std::size_t i = sgrMouse ? 3 : 2;
    // Parameters, then intermediates, then one final byte.
    while (i < n && p[i] >= 0x30 && p[i] <= 0x3f) {
        ++i;
    }
    const std::size_t parametersEnd = i;
    while (i < n && p[i] >= 0x20 && p[i] <= 0x2f) {
        ++i;
    }
    if (i >= n) {
        return i >= MAX_SEQUENCE ? Parsed{Parsed::Result::NOISE, i}
                                 : Parsed{Parsed::Result::INCOMPLETE, 0};
    }
    if (p[i] < 0x40 || p[i] > 0x7e) {
        return {Parsed::Result::NOISE, i};
    }
    const char final = static_cast<char>(p[i]);
    const std::size_t length = i + 1;
    const std::size_t first = sgrMouse ? 3 : 2;
    Fields fields;
    const bool plain = parametersEnd == i && parseFields(p + first, parametersEnd - first, fields);
    if (sgrMouse) {
        if (plain && fields.count == 3 && fields.parts[0] == 1 && fields.parts[1] == 1 &&
            fields.parts[2] == 1 && (final == 'M' || final == 'm') && fields.get(0, 0, -1) >= 0) {
            mouseReport(static_cast<int>(fields.get(0, 0, -1)),
                        static_cast<int>(fields.get(1, 0, -1)),
                        static_cast<int>(fields.get(2, 0, -1)), final == 'm', out);
        }
        return {Parsed::Result::DONE, length};
    }
    if (!plain) {
        return {Parsed::Result::DONE, length}; // private or unknown: nothing
    }
    if (final == 'O' && parametersEnd == first && eventsReported) {
        TerminalInput in;
        in.kind = TerminalInput::Kind::FOCUS_LOST;
        out.push_back(in);
        return {Parsed::Result::DONE, length};
    }
    if (final == 'u') {
        protocolKey(fields, eventsReported, out);
        return {Parsed::Result::DONE, length};
    }
    // The older forms: "CSI n ; modifiers:event ~" and "CSI 1 ; modifiers:event A".
    // Only the protocol puts more than one number in a field, and only in
    // the modifiers field here.
    for (int f = 0; f < fields.count; ++f) {
        if (fields.parts[f] > (f == 1 ? 2 : 1)) {
            return {Parsed::Result::DONE, length};
        }
    }
    KeyboardKey key = KeyboardKey::UNDEFINED;
    const bool known = final == '~' ? tildeKey(static_cast<int>(fields.get(0, 0, -1)), key)
                                    : csiLetterKey(final, key);
    if (known) {
        KeyReport report;
        report.event = eventOf(fields, eventsReported);
        pushKey(out, key, report);
    }
    return {Parsed::Result::DONE, length};
}

// An ESC at p[0]: the whole sequence it starts.
Parsed parseEscape(const unsigned char* p, std::size_t n, bool eventsReported,
                   std::vector<TerminalInput>& out) {
    if (n < 2) {
        return {Parsed::Result::INCOMPLETE, 0};
    }
    if (p[1] == '[') {
        return parseCsi(p, n, eventsReported, out);
    }
    if (p[1] == 'O') {
        if (n < 3) {
            return {Parsed::Result::INCOMPLETE, 0};
        }
        ss3Key(static_cast<char>(p[2]), out);
        return {Parsed::Result::DONE, 3};
    }
    // Escape pressed twice, or Escape before a key the next sequence starts.
    return {Parsed::Result::NOISE, 0};
}

// One byte that starts no sequence.
void plainByte(unsigned char c, std::vector<TerminalInput>& out) {
    if (c == 0x03) {
        TerminalInput in;
        in.kind = TerminalInput::Kind::INTERRUPT;
        out.push_back(in);
    } else if (c == 0x00) {
        pushKey(out, KeyboardKey::LEFT_CONTROL);
        pushKey(out, KeyboardKey::SPACE);
    } else if (c == '\t' || c == '\r' || c == '\n' || c == ESC) {
        pushKey(out, keyForCharacter(static_cast<char>(c)));
    } else if (c == 0x08 || c == 0x7f) {
        pushKey(out, KeyboardKey::BACKSPACE);
    } else if (c >= 0x01 && c <= 0x1a) {
        pushKey(out, KeyboardKey::LEFT_CONTROL);
        pushKey(out, offset(KeyboardKey::A, c - 1));
    } else if (c < 0x20) {
        pushKey(out, KeyboardKey::LEFT_CONTROL);
        pushKey(out, KeyboardKey::UNDEFINED);
    } else {
        KeyReport typed;
        typed.text = c;
        pushKey(out, keyForCharacter(static_cast<char>(c)), typed);
    }
}

} // namespace

KeyboardKey keyForCharacter(char c) {
    switch (c) {
    // A terminal's Enter is a carriage return.
    case '\r': return KeyboardKey::ENTER;
    // The window reports '?' as the slash key it is typed with.
    case '?': return KeyboardKey::SLASH;
    default: return tq::keyForCharacter(c);
    }
}

std::size_t decodeTerminalInput(const char* bytes, std::size_t length, bool flushIncomplete,
                                std::vector<TerminalInput>& out, bool eventsReported) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < length) {
        const unsigned char c = p[i];
        const std::size_t left = length - i;
        if (c == ESC) {
            const Parsed parsed = parseEscape(p + i, left, eventsReported, out);
            if (parsed.result == Parsed::Result::DONE) {
                i += parsed.length;
            } else if (parsed.result == Parsed::Result::INCOMPLETE && !flushIncomplete) {
                break;
            } else if (parsed.result == Parsed::Result::NOISE && parsed.length > 0) {
                i += parsed.length;
            } else {
                // A lone Escape: the key itself; what follows is read as typed.
                pushKey(out, KeyboardKey::ESCAPE);
                ++i;
            }
            continue;
        }
        if (c >= 0x80) {
            const std::size_t n = utf8Length(c);
            if (n == 0) {
                ++i; // a stray continuation byte
                continue;
            }
            if (n > left && !flushIncomplete) {
                break;
            }
            KeyReport typed;
            char32_t c = 0;
            if (n <= left && decodeUtf8Sequence(p + i, n, c)) {
                typed.text = isTypedCharacter(c) ? c : 0;
            }
            pushKey(out, KeyboardKey::UNDEFINED, typed);
            i += n > left ? left : n;
            continue;
        }
        plainByte(c, out);
        ++i;
    }
    return i;
}

} // namespace tq::platform
