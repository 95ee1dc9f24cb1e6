#pragma once

#include "engine/platform/AudioBackend.h"

namespace tq::platform {

// Plays nothing, for runs without a sound device: tests, servers,
// TESSELINK_AUDIO=null. A load still reads the file's headers and fails
// where SFML's backend would for the files met in practice (missing,
// empty, not audio; see isAudioFile for what is not checked), so a
// mistyped or broken asset is still caught and logged.
class NullAudioBackend : public AudioBackend {
public:
    const char* getName() const override;
    std::unique_ptr<SoundClip> loadSound(const std::string& filename) override;
    std::unique_ptr<MusicStream> openMusic(const std::string& filename) override;
};

} // namespace tq::platform
