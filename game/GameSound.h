#pragma once

#include <string>

#include "engine/resources/ResourceManager.h"
#include "engine/resources/Sound.h"

namespace tq {

// Starts a registered sound effect once. An unregistered label has already
// been logged by the lookup; the game plays on silently. Returns the sound,
// or nullptr when there is none.
inline Sound* playEffect(const std::string& label) {
    Sound* sound = ResourceManager::getInstance().getSound(label);
    if (sound != nullptr) {
        sound->play(false);
    }
    return sound;
}

} // namespace tq
