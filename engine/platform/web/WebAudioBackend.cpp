#include "engine/platform/web/WebAudioBackend.h"

#include <emscripten.h>

#include "engine/platform/AudioChoice.h"
#include "engine/platform/AudioFileCheck.h"

// clang-format off
EM_JS(int, tq_audio_load, (const char* filename, int music), {
    return Module.tq.audioLoad(UTF8ToString(filename), !!music);
});
EM_JS(void, tq_audio_play, (int id, int loop), { Module.tq.audioPlay(id, !!loop); });
EM_JS(void, tq_audio_stop, (int id), { Module.tq.audioStop(id); });
EM_JS(void, tq_audio_release, (int id), { Module.tq.audioRelease(id); });
// clang-format on

namespace tq::platform {

namespace web {

namespace {

// One decoded buffer on the page and one voice for it; a sound and a music
// track differ only in what happens to a play before audio may start.
class WebVoice : public SoundClip, public MusicStream {
public:
    explicit WebVoice(int id) : id(id) {}
    ~WebVoice() override { tq_audio_release(id); }
    WebVoice(const WebVoice&) = delete;
    WebVoice& operator=(const WebVoice&) = delete;
    void play(bool loop) override { tq_audio_play(id, loop ? 1 : 0); }
    void stop() override { tq_audio_stop(id); }

private:
    int id;
};

int load(const std::string& filename, bool music) {
    // The same files fail as with the other backends; the page decodes the
    // rest after this returns.
    if (!isAudioFile(filename) || lacksSampleShape(filename)) {
        return -1;
    }
    return tq_audio_load(filename.c_str(), music ? 1 : 0);
}

} // namespace

const char* WebAudioBackend::getName() const { return "web"; }

std::unique_ptr<SoundClip> WebAudioBackend::loadSound(const std::string& filename) {
    const int id = load(filename, false);
    return id < 0 ? nullptr : std::make_unique<WebVoice>(id);
}

std::unique_ptr<MusicStream> WebAudioBackend::openMusic(const std::string& filename) {
    const int id = load(filename, true);
    return id < 0 ? nullptr : std::make_unique<WebVoice>(id);
}

} // namespace web

std::unique_ptr<AudioBackend> makePlatformAudioBackend() {
    return std::make_unique<web::WebAudioBackend>();
}

} // namespace tq::platform
