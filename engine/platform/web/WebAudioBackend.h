#pragma once

#include "engine/platform/AudioBackend.h"

namespace tq::platform::web {

// Sounds and music on the page's Web Audio (Emscripten builds only); the
// browser decodes WAV and MP3 itself. Browsers let sound start only after
// the user has pressed a key or clicked: until then effects are dropped and
// music waits, starting at the first gesture.
class WebAudioBackend : public AudioBackend {
public:
    const char* getName() const override;
    std::unique_ptr<SoundClip> loadSound(const std::string& filename) override;
    std::unique_ptr<MusicStream> openMusic(const std::string& filename) override;
};

} // namespace tq::platform::web
