#include "engine/resources/ResourceManager.h"

#include <new>
#include <sstream>

#include "engine/core/LogManager.h"
#include "engine/display/Sprite.h"
#include "engine/platform/system/AssetPath.h"
#include "engine/platform/system/RegularFile.h"
#include "engine/resources/SpriteLoader.h"

namespace tq {

ResourceManager::ResourceManager() : sprites{}, spriteCount(0), soundCount(0), musicCount(0) {
    setType("ResourceManager");
}

ResourceManager::~ResourceManager() {
    for (int i = 0; i < spriteCount; ++i) {
        delete sprites[i];
    }
}

ResourceManager& ResourceManager::getInstance() {
    static ResourceManager instance;
    return instance;
}

int ResourceManager::startUp() {
    soundCount = 0;
    musicCount = 0;
    return Manager::startUp();
}

void ResourceManager::shutDown() {
    for (int i = 0; i < spriteCount; ++i) {
        delete sprites[i];
        sprites[i] = nullptr;
    }
    spriteCount = 0;
    Manager::shutDown();
}

int ResourceManager::loadSprite(std::string filename, std::string label) {
    LogManager& log = LogManager::getInstance();
    if (spriteCount == MAX_SPRITES) {
        log.writeLog("ResouceManager: Sprite array full.");
        return -1;
    }
    // Beside the program when the working directory lacks it; the log names
    // the file actually read.
    const std::string path = platform::findAsset(filename);
    // Only a regular file is a sprite file: a directory opens as a stream on
    // some systems, a FIFO would block and a device such as /dev/zero never
    // ends. Read whole and bounded, so one endless line cannot take the memory.
    std::string text;
    std::string reason;
    if (platform::readRegularFile(path, MAX_SPRITE_BYTES, text, reason) != 0) {
        if (reason.rfind(platform::TOO_LARGE, 0) == 0) {
            log.writeLog("ResourceManager: Sprite file '%s' not read: %s.", path.c_str(),
                         reason.c_str());
        } else {
            log.writeLog("ResourceManager: Unable to open file %s", path.c_str());
        }
        return -1;
    }
    log.writeLog("ResourceManager: Loading '%s' from file '%s'.", label.c_str(), path.c_str());
    std::unique_ptr<Sprite> sprite;
    try {
        std::istringstream file(text);
        sprite = readSprite(file);
    } catch (const std::bad_alloc&) {
        sprite.reset();
    }
    if (!sprite) {
        log.writeLog("ResourceManager: Sprite '%s' not loaded.", label.c_str());
        return -1;
    }
    sprite->setLabel(label);
    sprites[spriteCount++] = sprite.release();
    log.writeLog("ResourceManager: Loaded sprite '%s'.", label.c_str());
    return 0;
}

Sprite* ResourceManager::getSprite(std::string label) const {
    for (int i = 0; i < spriteCount; ++i) {
        if (sprites[i]->getLabel() == label) {
            return sprites[i];
        }
    }
    LogManager::getInstance().writeLog("ResourceManager: Sprite '%s' not found.", label.c_str());
    return nullptr;
}

int ResourceManager::loadSound(std::string filename, std::string label) {
    LogManager& log = LogManager::getInstance();
    if (soundCount == MAX_SOUNDS) {
        log.writeLog("ResourceManager: Sound array full.");
        return -1;
    }
    const std::string path = platform::findAsset(filename);
    if (sounds[soundCount].loadSound(path) != 0) {
        log.writeLog("ResourceManager: Unable to load from file '%s'", path.c_str());
        return -1;
    }
    sounds[soundCount].setLabel(label);
    ++soundCount;
    log.writeLog("ResourceManager: Loaded sound '%s'.", label.c_str());
    return 0;
}

Sound* ResourceManager::getSound(std::string label) {
    for (int i = 0; i < soundCount; ++i) {
        if (sounds[i].getLabel() == label) {
            return &sounds[i];
        }
    }
    LogManager::getInstance().writeLog("ResourceManager: Sound '%s' not found.", label.c_str());
    return nullptr;
}

int ResourceManager::loadMusic(std::string filename, std::string label) {
    LogManager& log = LogManager::getInstance();
    if (musicCount == MAX_MUSIC) {
        log.writeLog("ResourceManager: Music array full.");
        return -1;
    }
    const std::string path = platform::findAsset(filename);
    if (musicTracks[musicCount].loadMusic(path) != 0) {
        log.writeLog("ResouceManager: Unable to load from file '%s'", path.c_str());
        return -1;
    }
    musicTracks[musicCount].setLabel(label);
    ++musicCount;
    log.writeLog("ResourceManager: Loaded music '%s'.", label.c_str());
    return 0;
}

Music* ResourceManager::getMusic(std::string label) {
    for (int i = 0; i < musicCount; ++i) {
        if (musicTracks[i].getLabel() == label) {
            return &musicTracks[i];
        }
    }
    LogManager::getInstance().writeLog("ResourceManager: Music '%s' not found.", label.c_str());
    return nullptr;
}

int ResourceManager::getSpriteCount() const { return spriteCount; }
int ResourceManager::getSoundCount() const { return soundCount; }
int ResourceManager::getMusicCount() const { return musicCount; }

} // namespace tq
