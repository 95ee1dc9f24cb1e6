/*
 * Checks the text googletest prints for colours, keys and mouse codes, so that a failed
 * expectation elsewhere can be read without looking up numbers. Each table row runs PrintToString
 * while the table is built, and the loop then compares the finished texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/types/Color.h"
#include "engine/types/Input.h"

namespace tq::test {
namespace {

// What a failed expectation shows for the engine's values.
TEST(ValuePrinting, ColoursAndInputCodesPrintByName) {
    using ::testing::PrintToString;
    struct Case {
        std::string printed;
        const char* expected;
    };
    // Values without a name must still print, as the type with the number in brackets: Color(8)
    // just past the last colour, Color(-1) below the first. A cast value therefore stays
    // recognisable in a failure message.
    const Case cases[] = {
        {PrintToString(BLACK), "BLACK"},
        {PrintToString(GREEN), "GREEN"},
        {PrintToString(WHITE), "WHITE"},
        {PrintToString(static_cast<Color>(8)), "Color(8)"},
        {PrintToString(static_cast<Color>(-1)), "Color(-1)"},
        {PrintToString(KeyboardKey::UNDEFINED), "KeyboardKey::UNDEFINED"},
        {PrintToString(KeyboardKey::SPACE), "KeyboardKey::SPACE"},
        {PrintToString(KeyboardKey::RIGHT_SHIFT), "KeyboardKey::RIGHT_SHIFT"},
        {PrintToString(KeyboardKey::F1), "KeyboardKey::F1"},
        {PrintToString(KeyboardKey::F12), "KeyboardKey::F12"},
        {PrintToString(KeyboardKey::A), "KeyboardKey::A"},
        {PrintToString(KeyboardKey::Z), "KeyboardKey::Z"},
        {PrintToString(KeyboardKey::NUM1), "KeyboardKey::NUM1"},
        {PrintToString(KeyboardKey::NUM9), "KeyboardKey::NUM9"},
        {PrintToString(KeyboardKey::NUM0), "KeyboardKey::NUM0"},
        {PrintToString(KeyboardKey::BACKSPACE), "KeyboardKey::BACKSPACE"},
        {PrintToString(KeyboardKey::KEYPAD_7), "KeyboardKey::KEYPAD_7"},
        {PrintToString(static_cast<KeyboardKey>(9999)), "KeyboardKey(9999)"},
        {PrintToString(MouseButton::MIDDLE), "MouseButton::MIDDLE"},
        {PrintToString(static_cast<MouseButton>(7)), "MouseButton(7)"},
        {PrintToString(KeyboardAction::RELEASED), "KeyboardAction::RELEASED"},
        {PrintToString(MouseAction::CLICKED), "MouseAction::CLICKED"},
    };
    for (const Case& c : cases) {
        // One side is a std::string, so == compares the characters; two const char* would compare
        // addresses.
        EXPECT_EQ(c.printed, c.expected);
    }
}

} // namespace
} // namespace tq::test
