#include "engine/resources/Music.h"

#include "engine/core/LogManager.h"
#include "engine/platform/AudioChoice.h"
#include "engine/platform/system/RegularFile.h"

namespace tq {

// The stream is created on load: every stream holds an audio source, and
// fifty idle slots must not claim fifty of them.
Music::Music() = default;

Music::~Music() = default;

int Music::loadMusic(std::string filename) {
    // The old stream goes first, so a slot never holds two sources.
    stream.reset();
    std::string reason;
    if (platform::isSpecialFile(filename, reason)) {
        // A FIFO would block the decoder, and the game's start-up with it.
        LogManager::getInstance().writeLog("Music: Refused '%s': %s.", filename.c_str(),
                                           reason.c_str());
        return -1;
    }
    stream = platform::audioBackend().openMusic(filename);
    if (!stream) {
        LogManager::getInstance().writeLog("Music: Failed to load '%s'", filename.c_str());
        return -1;
    }
    LogManager::getInstance().writeLog("Music: Loaded '%s'", filename.c_str());
    return 0;
}

void Music::setLabel(std::string newLabel) { label = std::move(newLabel); }
const std::string& Music::getLabel() const { return label; }

void Music::play(bool loop) {
    if (stream) {
        stream->play(loop);
    }
}

void Music::pause() {
    if (stream) {
        stream->pause();
    }
}

void Music::stop() {
    if (stream) {
        stream->stop();
    }
}

} // namespace tq
