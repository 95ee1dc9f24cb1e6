/*
 * Checks the plain functions that turn what a browser reports into the engine's terms: key codes,
 * typed characters, mouse buttons, the canvas scale and pointer positions. Each is called with
 * values alone, so no page is needed and no state passes from one case to the next. Input that
 * means nothing to the engine has a fixed answer, such as UNDEFINED, 0 or a scale of 1, which
 * callers can rely on.
 */
#include "engine/platform/web/WebInput.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tq::platform::web {
namespace {

// The match is exact and case matters: a letter, digit or keypad code takes one fitting character
// after its prefix, so "KeyAB" and "Numpad10" are refused, and F numbers run from 1 to 12 with no
// leading zero. Two codes may share a key, as "Minus" and "NumpadSubtract" both give SUBTRACT.
TEST(WebInputTest, BrowserKeyCodesMapToTheEnginesKeys) {
    const struct {
        const char* code;
        KeyboardKey key;
    } cases[] = {
        {"KeyA", KeyboardKey::A},
        {"KeyP", KeyboardKey::P},
        {"KeyZ", KeyboardKey::Z},
        {"Digit1", KeyboardKey::NUM1},
        {"Digit9", KeyboardKey::NUM9},
        {"Digit0", KeyboardKey::NUM0},
        {"F1", KeyboardKey::F1},
        {"F10", KeyboardKey::F10},
        {"F12", KeyboardKey::F12},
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
        {"Numpad0", KeyboardKey::KEYPAD_0},
        {"Numpad7", KeyboardKey::KEYPAD_7},
        {"Numpad9", KeyboardKey::KEYPAD_9},
        {"NumpadMultiply", KeyboardKey::KEYPAD_MULTIPLY},
        {"NumpadDivide", KeyboardKey::KEYPAD_DIVIDE},
        {"NumpadSubtract", KeyboardKey::SUBTRACT},
        {"NumpadAdd", KeyboardKey::ADD},
        {"Escape", KeyboardKey::ESCAPE},
        {"ArrowLeft", KeyboardKey::LEFT},
        {"ArrowDown", KeyboardKey::DOWN},
        {"Minus", KeyboardKey::SUBTRACT},
        {"Equal", KeyboardKey::ADD},
        {"Backquote", KeyboardKey::GRAVE},
        {"ShiftRight", KeyboardKey::RIGHT_SHIFT},
        {"ControlLeft", KeyboardKey::LEFT_CONTROL},
        // Not keys of the engine, or not codes at all.
        {"", KeyboardKey::UNDEFINED},
        {"Key", KeyboardKey::UNDEFINED},
        {"Keya", KeyboardKey::UNDEFINED},
        {"KeyAB", KeyboardKey::UNDEFINED},
        {"DigitX", KeyboardKey::UNDEFINED},
        {"F0", KeyboardKey::UNDEFINED},
        {"F13", KeyboardKey::UNDEFINED},
        {"F01", KeyboardKey::UNDEFINED},
        {"Fx", KeyboardKey::UNDEFINED},
        {"F", KeyboardKey::UNDEFINED},
        {"CapsLock", KeyboardKey::UNDEFINED},
        {"a", KeyboardKey::UNDEFINED},
        {"NumpadX", KeyboardKey::UNDEFINED},
        {"Numpad10", KeyboardKey::UNDEFINED},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyFromCode(c.code), c.key) << "code '" << c.code << "'";
    }
}

// KeyboardEvent.key is the character typed, or a name for a key that types none.
TEST(WebInputTest, OneCharacterKeyValuesAreTyped) {
    // The text is UTF-8 and has to hold exactly one character. For example c3 a9 carries the bits
    // 3 and 0x29, and 3 * 64 + 0x29 = 0xe9. Control characters such as tab, 7f and U+0085 are well
    // formed but type nothing, while a lone c3, or c3 followed by a byte that continues nothing,
    // is malformed.
    const struct {
        std::string key;
        // 0 stands for nothing typed.
        char32_t character;
    } cases[] = {
        {"a", 'a'},
        {"A", 'A'},
        {">", '>'},
        {" ", ' '},
        {"\xc3\xa9", 0xe9},
        {"\xe2\x82\xac", 0x20ac},
        {"\xf0\x9f\x99\x82", 0x1f642},
        {"", 0},
        {"Enter", 0},
        {"Backspace", 0},
        {"ab", 0},
        {"\t", 0},
        {"\x7f", 0},
        {"\xc2\x85", 0}, // a C1 control
        {"\xc3", 0},
        {"\xc3\x28", 0},
        {"\xe0\x80\x80", 0}, // overlong
    };
    for (const auto& c : cases) {
        EXPECT_EQ(characterFromKey(c.key), c.character) << "key '" << c.key << "'";
    }
}

// Browsers number the middle button 1 and the right one 2. Further buttons, and the -1 a pointer
// event carries when no button changed, map to UNDEFINED.
TEST(WebInputTest, MouseButtonsByIndex) {
    EXPECT_EQ(buttonFromIndex(0), MouseButton::LEFT);
    EXPECT_EQ(buttonFromIndex(1), MouseButton::MIDDLE);
    EXPECT_EQ(buttonFromIndex(2), MouseButton::RIGHT);
    EXPECT_EQ(buttonFromIndex(3), MouseButton::UNDEFINED);
    EXPECT_EQ(buttonFromIndex(-1), MouseButton::UNDEFINED);
}

// The tighter direction decides: 4000 x 1600 would hold the width three times but the height only
// twice, so the scale is 2. One pixel short of double, 2027 x 1535, still gives 1.
TEST(WebInputTest, TheLargestWholeScaleThatFits) {
    const struct {
        double width, height;
        int scale;
    } cases[] = {
        {1014, 768, 1},  {2027, 1535, 1}, {2028, 1536, 2}, {4000, 1600, 2},
        {1600, 4000, 1}, {3042, 2304, 3}, {500, 400, 1}, // too small: 1, shrunk by the page
        {0, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wholeScale(c.width, c.height, 1014, 768), c.scale)
            << c.width << " x " << c.height;
    }
    // Neither an unknown size nor a grid of no width may reach the result: a scale is at least 1
    // whatever comes in.
    EXPECT_EQ(wholeScale(std::numeric_limits<double>::quiet_NaN(), 768, 1014, 768), 1);
    EXPECT_EQ(wholeScale(5000, 5000, 0, 768), 1);
}

TEST(WebInputTest, PointerOnTheShownCanvasMapsBackToCells) {
    const WindowGeometry geometry{1024, 768, 78, 24}; // 13 x 32 cells, 1014 wide
    const struct {
        // The point is measured from the canvas corner in page pixels, and width and height are
        // the size the canvas is shown at, not its own resolution.
        double x, y, width, height;
        float column, row;
    } cases[] = {
        {0, 0, 1014, 768, 0.0f, 0.0f},
        {13, 32, 1014, 768, 1.0f, 1.0f},
        {26 + 6.5, 64 + 16, 1014, 768, 2.5f, 2.5f},
        // Shown at twice the size: half as many cells per page pixel.
        {26, 64, 2028, 1536, 1.0f, 1.0f},
        // Shrunk to half on a small page.
        {13, 32, 507, 384, 2.0f, 2.0f},
        {1014, 768, 1014, 768, 78.0f, 24.0f},
        // Not yet laid out: the corner.
        {50, 50, 0, 0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // The position is a share of the shown size times the number of cells: 26 / 2028 * 78 = 1
        // column. Fractions are kept, and the far edge gives 78 and 24, one past the last cell, so
        // a caller using these as indices has to check the range.
        const Vector cells = pointerToCells(c.x, c.y, c.width, c.height, geometry);
        EXPECT_FLOAT_EQ(cells.x, c.column) << c.x << "," << c.y << " on " << c.width;
        EXPECT_FLOAT_EQ(cells.y, c.row) << c.x << "," << c.y << " on " << c.width;
    }
}

} // namespace
} // namespace tq::platform::web
