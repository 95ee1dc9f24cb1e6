#pragma once

#include "engine/core/Input.h"

namespace tq {
class Event;
}

namespace dungeon {

// The character a key press types, read from the key and Shift: letters,
// digits, space and '-'. False (and `typed` untouched) for anything else.
bool typedCharacter(const tq::Event* event, char& typed);
// The key that takes the last typed character back.
inline constexpr tq::KeyboardKey ERASE_KEY = tq::KeyboardKey::LEFT;
bool isErase(tq::KeyboardKey key);

} // namespace dungeon
