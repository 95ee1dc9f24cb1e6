#include "engine/platform/web/WebInput.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/types/Utf8.h"

namespace tq::platform::web {

namespace {

struct NamedKey {
    const char* code;
    KeyboardKey key;
};

// Keys whose code is not "KeyX", "DigitN" or "FN".
constexpr NamedKey NAMED_KEYS[] = {
    {"Space", KeyboardKey::SPACE},
    {"Enter", KeyboardKey::ENTER},
    {"NumpadEnter", KeyboardKey::KEYPAD_ENTER},
    {"Backspace", KeyboardKey::BACKSPACE},
    {"Delete", KeyboardKey::DELETE},
    {"Insert", KeyboardKey::INSERT},
    {"Home", KeyboardKey::HOME},
    {"End", KeyboardKey::END},
    {"PageUp", KeyboardKey::PAGE_UP},
    {"PageDown", KeyboardKey::PAGE_DOWN},
    {"NumpadMultiply", KeyboardKey::KEYPAD_MULTIPLY},
    {"NumpadDivide", KeyboardKey::KEYPAD_DIVIDE},
    {"Escape", KeyboardKey::ESCAPE},
    {"Tab", KeyboardKey::TAB},
    {"ArrowLeft", KeyboardKey::LEFT},
    {"ArrowRight", KeyboardKey::RIGHT},
    {"ArrowUp", KeyboardKey::UP},
    {"ArrowDown", KeyboardKey::DOWN},
    {"Pause", KeyboardKey::PAUSE},
    {"Minus", KeyboardKey::SUBTRACT},
    {"NumpadSubtract", KeyboardKey::SUBTRACT},
    {"Equal", KeyboardKey::ADD},
    {"NumpadAdd", KeyboardKey::ADD},
    {"Backquote", KeyboardKey::GRAVE},
    {"Period", KeyboardKey::PERIOD},
    {"Comma", KeyboardKey::COMMA},
    {"Slash", KeyboardKey::SLASH},
    {"ControlLeft", KeyboardKey::LEFT_CONTROL},
    {"ControlRight", KeyboardKey::RIGHT_CONTROL},
    {"ShiftLeft", KeyboardKey::LEFT_SHIFT},
    {"ShiftRight", KeyboardKey::RIGHT_SHIFT},
};

KeyboardKey offset(KeyboardKey first, int by) {
    return static_cast<KeyboardKey>(static_cast<int>(first) + by);
}

} // namespace

KeyboardKey keyFromCode(const std::string& code) {
    for (const NamedKey& named : NAMED_KEYS) {
        if (code == named.code) {
            return named.key;
        }
    }
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z') {
        return offset(KeyboardKey::A, code[3] - 'A');
    }
    if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9') {
        // The engine's digits run 1 to 9, then 0.
        return code[5] == '0' ? KeyboardKey::NUM0 : offset(KeyboardKey::NUM1, code[5] - '1');
    }
    if (code.size() == 7 && code.compare(0, 6, "Numpad") == 0 && code[6] >= '0' && code[6] <= '9') {
        return offset(KeyboardKey::KEYPAD_0, code[6] - '0');
    }
    if ((code.size() == 2 || code.size() == 3) && code[0] == 'F') {
        const std::string number = code.substr(1);
        if (number.find_first_not_of("0123456789") == std::string::npos && number[0] != '0') {
            const int n = std::stoi(number);
            if (n >= 1 && n <= 12) {
                return offset(KeyboardKey::F1, n - 1);
            }
        }
    }
    return KeyboardKey::UNDEFINED;
}

char32_t characterFromKey(const std::string& key) {
    std::vector<char32_t> characters;
    if (!decodeUtf8(key, characters) || characters.size() != 1) {
        return 0;
    }
    return isTypedCharacter(characters[0]) ? characters[0] : 0;
}

MouseButton buttonFromIndex(int button) {
    switch (button) {
    case 0: return MouseButton::LEFT;
    case 1: return MouseButton::MIDDLE;
    case 2: return MouseButton::RIGHT;
    default: return MouseButton::UNDEFINED;
    }
}

int wholeScale(double spaceWidth, double spaceHeight, int gridWidth, int gridHeight) {
    if (gridWidth <= 0 || gridHeight <= 0) {
        return 1;
    }
    const double fit = std::fmin(spaceWidth / gridWidth, spaceHeight / gridHeight);
    if (!(fit >= 1.0)) { // also a NaN from an unmeasured page
        return 1;
    }
    return static_cast<int>(std::floor(fit));
}

Vector pointerToCells(double x, double y, double shownWidth, double shownHeight,
                      const WindowGeometry& geometry) {
    const double gridWidth = static_cast<double>(geometry.cellWidth() * geometry.widthInCells);
    const double gridHeight = static_cast<double>(geometry.cellHeight() * geometry.heightInCells);
    const double px = shownWidth > 0.0 ? x * gridWidth / shownWidth : 0.0;
    const double py = shownHeight > 0.0 ? y * gridHeight / shownHeight : 0.0;
    return geometry.pixelsToCells(Vector(static_cast<float>(px), static_cast<float>(py)));
}

} // namespace tq::platform::web
