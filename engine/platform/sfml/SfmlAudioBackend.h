#pragma once

#include "engine/platform/AudioBackend.h"

namespace tq::platform {

// Sounds decoded into SFML sound buffers and music streamed by sf::Music,
// played on the sound device; MP3 too where SFML has no decoder of its own.
class SfmlAudioBackend : public AudioBackend {
public:
    SfmlAudioBackend();

    const char* getName() const override;
    std::unique_ptr<SoundClip> loadSound(const std::string& filename) override;
    std::unique_ptr<MusicStream> openMusic(const std::string& filename) override;
};

} // namespace tq::platform
