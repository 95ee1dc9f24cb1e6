#include "engine/resources/Sound.h"

#include "engine/core/LogManager.h"
#include "engine/platform/AudioChoice.h"
#include "engine/platform/system/RegularFile.h"

namespace tq {

Sound::Sound() = default;

Sound::~Sound() = default;

int Sound::loadSound(std::string filename) {
    // A reused slot drops its old voice and samples before decoding anew.
    clip.reset();
    std::string reason;
    if (platform::isSpecialFile(filename, reason)) {
        // A FIFO would block the decoder, and the game's start-up with it.
        LogManager::getInstance().writeLog("Sound: Refused '%s': %s.", filename.c_str(),
                                           reason.c_str());
        return -1;
    }
    clip = platform::audioBackend().loadSound(filename);
    if (!clip) {
        LogManager::getInstance().writeLog("Sound: Failed to load '%s'", filename.c_str());
        return -1;
    }
    LogManager::getInstance().writeLog("Sound: Loaded '%s'", filename.c_str());
    return 0;
}

void Sound::setLabel(std::string newLabel) { label = std::move(newLabel); }
const std::string& Sound::getLabel() const { return label; }

void Sound::play(bool loop) {
    if (clip) {
        clip->play(loop);
    }
}

void Sound::stop() {
    if (clip) {
        clip->stop();
    }
}

} // namespace tq
