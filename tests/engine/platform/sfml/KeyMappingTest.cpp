/*
 * Checks how SFML's key and mouse button codes turn into the engine's own values. One table holds
 * the keys expected to map, and a sweep over SFML's whole key range compares it with
 * toKeyboardKey(), so both a missing and an unexpected mapping fail. A second list pins the
 * numeric values of chosen keys, and the mouse buttons get a sweep of their own.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/platform/sfml/SfmlKeys.h"

namespace tq {
namespace {

using K = sf::Keyboard::Key;

// Every window key the engine maps; every other key, the unknown one
// included, must give UNDEFINED.
const std::map<int, KeyboardKey>& mappedKeys() {
    // Built on the first call and kept, so the sweep, which asks for it at every key, does not
    // rebuild it. The keys are plain ints because the sweep counts through raw codes.
    static const std::map<int, KeyboardKey> table = [] {
        std::map<int, KeyboardKey> t;
        const auto put = [&t](K key, KeyboardKey value) { t[static_cast<int>(key)] = value; };
        put(K::Space, KeyboardKey::SPACE);
        put(K::Enter, KeyboardKey::ENTER);
        put(K::Escape, KeyboardKey::ESCAPE);
        put(K::Tab, KeyboardKey::TAB);
        put(K::Left, KeyboardKey::LEFT);
        put(K::Right, KeyboardKey::RIGHT);
        put(K::Up, KeyboardKey::UP);
        put(K::Down, KeyboardKey::DOWN);
        put(K::Pause, KeyboardKey::PAUSE);
        put(K::Subtract, KeyboardKey::SUBTRACT);
        put(K::Add, KeyboardKey::ADD);
        // SFML's name for this key depends on its version, so it is taken from the engine's
        // constant.
        put(platform::GRAVE_KEY, KeyboardKey::GRAVE);
        put(K::Period, KeyboardKey::PERIOD);
        put(K::Comma, KeyboardKey::COMMA);
        put(K::Slash, KeyboardKey::SLASH);
        put(K::LControl, KeyboardKey::LEFT_CONTROL);
        put(K::RControl, KeyboardKey::RIGHT_CONTROL);
        put(K::LShift, KeyboardKey::LEFT_SHIFT);
        put(K::RShift, KeyboardKey::RIGHT_SHIFT);
        const K functionKeys[] = {K::F1, K::F2, K::F3, K::F4,  K::F5,  K::F6,
                                  K::F7, K::F8, K::F9, K::F10, K::F11, K::F12};
        // The engine's values for F1 to F12 run without a gap from 19 to 30: F5, at i = 4, must be
        // 23. The order of the array therefore matters, here and in the loops below.
        for (int i = 0; i < 12; ++i) {
            put(functionKeys[i], static_cast<KeyboardKey>(19 + i));
        }
        const K letters[] = {K::A, K::B, K::C, K::D, K::E, K::F, K::G, K::H, K::I,
                             K::J, K::K, K::L, K::M, K::N, K::O, K::P, K::Q, K::R,
                             K::S, K::T, K::U, K::V, K::W, K::X, K::Y, K::Z};
        // A to Z take 31 to 56, so P, at i = 15, is 46.
        for (int i = 0; i < 26; ++i) {
            put(letters[i], static_cast<KeyboardKey>(31 + i));
        }
        // This run starts at 1 because the engine puts 0 after 9: 1 is 57, 9 is 65 and 0 is 66.
        const K digits[] = {K::Num1, K::Num2, K::Num3, K::Num4, K::Num5,
                            K::Num6, K::Num7, K::Num8, K::Num9};
        for (int i = 0; i < 9; ++i) {
            put(digits[i], static_cast<KeyboardKey>(57 + i));
        }
        put(K::Num0, KeyboardKey::NUM0);
        // Added later, after NUM0.
        put(K::Backspace, KeyboardKey::BACKSPACE);
        put(K::Delete, KeyboardKey::DELETE);
        put(K::Insert, KeyboardKey::INSERT);
        put(K::Home, KeyboardKey::HOME);
        put(K::End, KeyboardKey::END);
        put(K::PageUp, KeyboardKey::PAGE_UP);
        put(K::PageDown, KeyboardKey::PAGE_DOWN);
        const K keypad[] = {K::Numpad0, K::Numpad1, K::Numpad2, K::Numpad3, K::Numpad4,
                            K::Numpad5, K::Numpad6, K::Numpad7, K::Numpad8, K::Numpad9};
        // The keypad digits do start at 0 and take 75 to 84, values apart from those of the main
        // digit row.
        for (int i = 0; i < 10; ++i) {
            put(keypad[i], static_cast<KeyboardKey>(75 + i));
        }
        put(K::Multiply, KeyboardKey::KEYPAD_MULTIPLY);
        put(K::Divide, KeyboardKey::KEYPAD_DIVIDE);
        return t;
    }();
    return table;
}

TEST(KeyMappingTest, EveryWindowKeyMapsAsTheTableSays) {
    // 19 single keys, 12 function keys, 26 letters, 9 digits and 0, 7 editing and navigation keys,
    // 10 keypad digits and 2 keypad operators make 86. put() overwrites, so two entries with the
    // same SFML code would lower the count.
    EXPECT_EQ(mappedKeys().size(), 86u);
    // Unknown is -1 in SFML, hence the signed counter. The end follows SFML's own count, so a key
    // that SFML adds is swept too and must give UNDEFINED until the table names it.
    for (int code = static_cast<int>(K::Unknown); code < static_cast<int>(sf::Keyboard::KeyCount);
         ++code) {
        const auto found = mappedKeys().find(code);
        const KeyboardKey expected =
            found == mappedKeys().end() ? KeyboardKey::UNDEFINED : found->second;
        EXPECT_EQ(platform::toKeyboardKey(static_cast<K>(code)), expected) << "window key " << code;
    }
}

TEST(KeyMappingTest, NamedValuesAndLookAlikesThatStayUnmapped) {
    struct Case {
        K key;
        int value;
    };
    // The values are written as numbers, so a shift in the engine's enumeration fails here even
    // where the names still agree; -1 is UNDEFINED. The main keyboard's hyphen stays unmapped
    // although the keypad's minus gives SUBTRACT.
    const Case cases[] = {
        {K::P, 46},         {K::Q, 47},       {K::A, 31},     {K::Z, 56},        {K::Num1, 57},
        {K::Num9, 65},      {K::Num0, 66},    {K::F1, 19},    {K::F12, 30},      {K::Space, 0},
        {K::RShift, 18},    {K::Hyphen, -1},  {K::Equal, -1}, {K::Numpad0, 75},  {K::Numpad9, 84},
        {K::Backspace, 67}, {K::F13, -1},     {K::F15, -1},   {K::Multiply, 85}, {K::Divide, 86},
        {K::LAlt, -1},      {K::RSystem, -1}, {K::Menu, -1},  {K::Delete, 68},   {K::Unknown, -1},
        {K::PageDown, 73},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(static_cast<int>(platform::toKeyboardKey(k.key)), k.value)
            << "window key " << static_cast<int>(k.key);
    }
}

TEST(KeyMappingTest, OnlyLeftRightAndMiddleButtonsAreMapped) {
    for (int code = 0; code < static_cast<int>(sf::Mouse::ButtonCount); ++code) {
        const auto button = static_cast<sf::Mouse::Button>(code);
        // This stays for a button the chain below does not name, such as the extra side buttons,
        // so mapping another button needs a branch here as well.
        MouseButton expected = MouseButton::UNDEFINED;
        if (button == sf::Mouse::Button::Left) {
            expected = MouseButton::LEFT;
        } else if (button == sf::Mouse::Button::Right) {
            expected = MouseButton::RIGHT;
        } else if (button == sf::Mouse::Button::Middle) {
            expected = MouseButton::MIDDLE;
        }
        EXPECT_EQ(platform::toMouseButton(button), expected) << "button " << code;
    }
}

} // namespace
} // namespace tq
