#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Manager.h"
#include "engine/resources/Music.h"
#include "engine/resources/Sound.h"

namespace tq {

class Sprite;

inline constexpr int MAX_SPRITES = 500;
inline constexpr int MAX_SOUNDS = 50;
inline constexpr int MAX_MUSIC = 50;
// The largest sprite file read: 4 MiB holds a hundred frames the size of a
// 200 x 200 cell screen, a thousand times the largest sprite shipped, and
// reads in milliseconds; anything longer is a mistake, not art.
inline constexpr std::size_t MAX_SPRITE_BYTES = 4u * 1024u * 1024u;

// Keeps sprites, sound effects and music under labels. Lookups find the
// first entry registered under a label.
class ResourceManager : public Manager {
public:
    static ResourceManager& getInstance();
    ~ResourceManager() override;

    int startUp() override;
    // Destroys every sprite; sounds and music live on until exit.
    void shutDown() override;

    // File names are relative to the working directory; one not found there
    // is read from the program's folder (see tesselink_stage_assets), and
    // the log names the file actually read.

    // Reads a sprite file and registers it; -1 (logged) on any failure.
    int loadSprite(std::string filename, std::string label);
    Sprite* getSprite(std::string label) const;

    int loadSound(std::string filename, std::string label);
    Sound* getSound(std::string label);

    int loadMusic(std::string filename, std::string label);
    Music* getMusic(std::string label);

    int getSpriteCount() const;
    int getSoundCount() const;
    int getMusicCount() const;

private:
    ResourceManager();

    Sprite* sprites[MAX_SPRITES];
    int spriteCount;
    Sound sounds[MAX_SOUNDS];
    int soundCount;
    Music musicTracks[MAX_MUSIC];
    int musicCount;
};

} // namespace tq
