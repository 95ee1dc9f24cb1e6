#include "engine/resources/Sound.h"

#include "engine/core/LogManager.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/sfml/Mp3Support.h"

namespace tq {

Sound::Sound() = default;

// The voice refers to the buffer, so it goes first.
Sound::~Sound() {
    sound.reset();
    buffer.reset();
}

int Sound::loadSound(std::string filename) {
    registerMp3Support();
    // A reused slot drops its old voice before its buffer changes.
    sound.reset();
    auto decoded = std::make_unique<sf::SoundBuffer>();
    if (!decoded->loadFromFile(filename)) {
        LogManager::getInstance().writeLog("Sound: Failed to load '%s'", filename.c_str());
        return -1;
    }
    buffer = std::move(decoded);
    sound = platform::makeSound(*buffer);
    LogManager::getInstance().writeLog("Sound: Loaded '%s'", filename.c_str());
    return 0;
}

void Sound::setLabel(std::string newLabel) { label = std::move(newLabel); }
const std::string& Sound::getLabel() const { return label; }

void Sound::play(bool loop) {
    if (!sound) {
        return;
    }
    sound->play();
    platform::setLooping(*sound, loop);
}

void Sound::stop() {
    if (sound) {
        sound->stop();
    }
}

} // namespace tq
