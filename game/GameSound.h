#pragma once

#include <string>

#include "engine/resources/ResourceManager.h"
#include "engine/resources/Sound.h"

namespace tq {

// Whether the player has muted sound and music; effects then do not start.
inline bool& soundMuted() {
    static bool muted = false;
    return muted;
}

// Starts a registered sound effect once, unless sound is muted. An unregistered label has already
// been logged by the lookup; the game plays on silently. Returns the sound,
// or nullptr when there is none.
inline Sound* playEffect(const std::string& label) {
    if (soundMuted()) {
        return nullptr;
    }
    Sound* sound = ResourceManager::getInstance().getSound(label);
    if (sound != nullptr) {
        sound->play(false);
    }
    return sound;
}

} // namespace tq
