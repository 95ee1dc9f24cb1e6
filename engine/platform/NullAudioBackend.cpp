#include "engine/platform/NullAudioBackend.h"

#include "engine/platform/AudioFileCheck.h"

namespace tq::platform {

namespace {

class Silence : public SoundClip, public MusicStream {
public:
    void play(bool) override {}
    void stop() override {}
    void pause() override {}
};

} // namespace

const char* NullAudioBackend::getName() const { return "null"; }

std::unique_ptr<SoundClip> NullAudioBackend::loadSound(const std::string& filename) {
    if (!isAudioFile(filename)) {
        return nullptr;
    }
    return std::make_unique<Silence>();
}

std::unique_ptr<MusicStream> NullAudioBackend::openMusic(const std::string& filename) {
    if (!isAudioFile(filename)) {
        return nullptr;
    }
    return std::make_unique<Silence>();
}

} // namespace tq::platform
