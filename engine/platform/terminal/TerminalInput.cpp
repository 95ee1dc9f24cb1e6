#include "engine/platform/terminal/TerminalInput.h"

#include <cstdint>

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

void pushKey(std::vector<TerminalInput>& out, KeyboardKey key) {
    TerminalInput in;
    in.key = key;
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

// The key of "ESC [ n ~".
void tildeKey(int n, std::vector<TerminalInput>& out) {
    if (n >= 11 && n <= 15) {
        pushKey(out, offset(KeyboardKey::F1, n - 11));
    } else if (n >= 17 && n <= 21) {
        pushKey(out, offset(KeyboardKey::F6, n - 17));
    } else if (n == 23 || n == 24) {
        pushKey(out, offset(KeyboardKey::F11, n - 23));
    } else if ((n >= 1 && n <= 8) || (n >= 25 && n <= 34)) {
        // Home, Insert, Delete, End, Page Up and Down, F13 and up.
        pushKey(out, KeyboardKey::UNDEFINED);
    }
    // Bracketed paste markers and the rest: nothing.
}

// The key of "ESC [ ... final" for a letter final.
void csiLetterKey(char final, std::vector<TerminalInput>& out) {
    switch (final) {
    case 'A': pushKey(out, KeyboardKey::UP); break;
    case 'B': pushKey(out, KeyboardKey::DOWN); break;
    case 'C': pushKey(out, KeyboardKey::RIGHT); break;
    case 'D': pushKey(out, KeyboardKey::LEFT); break;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': pushKey(out, offset(KeyboardKey::F1, final - 'P')); break;
    case 'Z': pushKey(out, KeyboardKey::TAB); break; // Shift-Tab
    case 'E':
    case 'F':
    case 'H': pushKey(out, KeyboardKey::UNDEFINED); break; // keypad 5, End, Home
    default: break;                                        // focus reports and the rest
    }
}

// The key of "ESC O c", the cursor and keypad keys in application mode.
void ss3Key(char c, std::vector<TerminalInput>& out) {
    switch (c) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'P':
    case 'Q':
    case 'R':
    case 'S': csiLetterKey(c, out); break;
    case 'M': pushKey(out, KeyboardKey::ENTER); break;
    case 'k': pushKey(out, KeyboardKey::ADD); break;
    case 'm': pushKey(out, KeyboardKey::SUBTRACT); break;
    default:
        if ((c >= 'j' && c <= 'y') || c == 'E' || c == 'F' || c == 'H' || c == 'X') {
            pushKey(out, KeyboardKey::UNDEFINED); // the other keypad keys
        }
        break;
    }
}

// Semicolon-separated numbers; false when there are more than `capacity`.
bool parseNumbers(const unsigned char* p, std::size_t n, int* numbers, int capacity, int& count) {
    count = 0;
    int value = 0;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == ';') {
            if (count >= capacity) {
                return false;
            }
            numbers[count++] = any ? value : -1;
            value = 0;
            any = false;
        } else if (p[i] >= '0' && p[i] <= '9') {
            value = value > 100000 ? value : value * 10 + (p[i] - '0');
            any = true;
        } else {
            return false;
        }
    }
    if (count >= capacity) {
        return false;
    }
    numbers[count++] = any ? value : -1;
    return true;
}

// "ESC [" at p[0..1]; the sequence after it.
Parsed parseCsi(const unsigned char* p, std::size_t n, std::vector<TerminalInput>& out) {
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
    int numbers[4];
    int count = 0;
    const bool plain =
        parametersEnd == i && parseNumbers(p + first, parametersEnd - first, numbers, 4, count);
    if (sgrMouse) {
        if (plain && count == 3 && (final == 'M' || final == 'm') && numbers[0] >= 0) {
            mouseReport(numbers[0], numbers[1], numbers[2], final == 'm', out);
        }
        return {Parsed::Result::DONE, length};
    }
    if (!plain) {
        return {Parsed::Result::DONE, length}; // private or unknown: nothing
    }
    if (final == '~') {
        tildeKey(numbers[0], out);
    } else {
        csiLetterKey(final, out);
    }
    return {Parsed::Result::DONE, length};
}

// An ESC at p[0]: the whole sequence it starts.
Parsed parseEscape(const unsigned char* p, std::size_t n, std::vector<TerminalInput>& out) {
    if (n < 2) {
        return {Parsed::Result::INCOMPLETE, 0};
    }
    if (p[1] == '[') {
        return parseCsi(p, n, out);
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

// A UTF-8 sequence's length from its first byte; 0 when it cannot start one.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xc2 && lead <= 0xdf) {
        return 2;
    }
    if (lead >= 0xe0 && lead <= 0xef) {
        return 3;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        return 4;
    }
    return 0;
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
        pushKey(out, KeyboardKey::UNDEFINED); // Backspace
    } else if (c >= 0x01 && c <= 0x1a) {
        pushKey(out, KeyboardKey::LEFT_CONTROL);
        pushKey(out, offset(KeyboardKey::A, c - 1));
    } else if (c < 0x20) {
        pushKey(out, KeyboardKey::LEFT_CONTROL);
        pushKey(out, KeyboardKey::UNDEFINED);
    } else {
        pushKey(out, keyForCharacter(static_cast<char>(c)));
    }
}

} // namespace

KeyboardKey keyForCharacter(char c) {
    if (c >= 'a' && c <= 'z') {
        return offset(KeyboardKey::A, c - 'a');
    }
    if (c >= 'A' && c <= 'Z') {
        return offset(KeyboardKey::A, c - 'A');
    }
    if (c >= '1' && c <= '9') {
        return offset(KeyboardKey::NUM1, c - '1');
    }
    switch (c) {
    case '0': return KeyboardKey::NUM0;
    case ' ': return KeyboardKey::SPACE;
    case '\r':
    case '\n': return KeyboardKey::ENTER;
    case '\t': return KeyboardKey::TAB;
    case 0x1b: return KeyboardKey::ESCAPE;
    case '`': return KeyboardKey::GRAVE;
    case '.': return KeyboardKey::PERIOD;
    case ',': return KeyboardKey::COMMA;
    case '/':
    // The window reports '?' as the slash key it is typed with.
    case '?': return KeyboardKey::SLASH;
    case '-': return KeyboardKey::SUBTRACT;
    case '+': return KeyboardKey::ADD;
    default: return KeyboardKey::UNDEFINED;
    }
}

std::size_t decodeTerminalInput(const char* bytes, std::size_t length, bool flushIncomplete,
                                std::vector<TerminalInput>& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < length) {
        const unsigned char c = p[i];
        const std::size_t left = length - i;
        if (c == ESC) {
            const Parsed parsed = parseEscape(p + i, left, out);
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
            pushKey(out, KeyboardKey::UNDEFINED);
            i += n > left ? left : n;
            continue;
        }
        plainByte(c, out);
        ++i;
    }
    return i;
}

} // namespace tq::platform
