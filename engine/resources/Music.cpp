#include "engine/resources/Music.h"

#include "engine/core/LogManager.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/sfml/Mp3Support.h"

namespace tq {

// The stream is created on first load: every stream holds an audio source,
// and fifty idle slots must not claim fifty of them.
Music::Music() = default;

Music::~Music() = default;

int Music::loadMusic(std::string filename) {
    registerMp3Support();
    if (!music) {
        music = std::make_unique<sf::Music>();
    }
    if (!music->openFromFile(filename)) {
        LogManager::getInstance().writeLog("Music: Failed to load '%s'", filename.c_str());
        return -1;
    }
    LogManager::getInstance().writeLog("Music: Loaded '%s'", filename.c_str());
    return 0;
}

void Music::setLabel(std::string newLabel) { label = std::move(newLabel); }
const std::string& Music::getLabel() const { return label; }

void Music::play(bool loop) {
    if (!music) {
        return;
    }
    music->play();
    platform::setLooping(*music, loop);
}

void Music::stop() {
    if (music) {
        music->stop();
    }
}

} // namespace tq
