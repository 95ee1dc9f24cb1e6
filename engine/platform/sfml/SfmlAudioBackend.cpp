#include "engine/platform/sfml/SfmlAudioBackend.h"

#include <filesystem>

#include "engine/platform/AudioChoice.h"
#include "engine/platform/AudioFileCheck.h"
#include "engine/platform/sfml/Mp3Support.h"
#include "engine/platform/sfml/SfmlSeam.h"

namespace tq::platform {

namespace {

class SfmlSoundClip : public SoundClip {
public:
    explicit SfmlSoundClip(std::unique_ptr<sf::SoundBuffer> decoded)
        : buffer(std::move(decoded)), sound(makeSound(*buffer)) {}

    // The voice refers to the buffer, so it goes first.
    ~SfmlSoundClip() override { sound.reset(); }

    void play(bool loop) override {
        sound->play();
        setLooping(*sound, loop);
    }

    void stop() override { sound->stop(); }

private:
    std::unique_ptr<sf::SoundBuffer> buffer;
    std::unique_ptr<sf::Sound> sound;
};

class SfmlMusicStream : public MusicStream {
public:
    bool open(const std::string& filename) { return music.openFromFile(filename); }

    void play(bool loop) override {
        music.play();
        setLooping(music, loop);
    }

    void stop() override { music.stop(); }
    void pause() override { music.pause(); }

private:
    sf::Music music;
};

// What SFML must not be given: a folder, which it reads forever (its FLAC
// reader never gives up), a FIFO, which blocks it, and a WAV or FLAC file
// that does not say its channels and rate, which crashes it. A missing file still goes to SFML,
// which reports it.
bool mayOpen(const std::string& filename) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(filename, error);
    if (!std::filesystem::exists(status)) {
        return true;
    }
    return std::filesystem::is_regular_file(status) && !lacksSampleShape(filename);
}

} // namespace

SfmlAudioBackend::SfmlAudioBackend() { registerMp3Support(); }

const char* SfmlAudioBackend::getName() const { return "SFML"; }

std::unique_ptr<SoundClip> SfmlAudioBackend::loadSound(const std::string& filename) {
    auto buffer = std::make_unique<sf::SoundBuffer>();
    if (!mayOpen(filename) || !buffer->loadFromFile(filename)) {
        return nullptr;
    }
    return std::make_unique<SfmlSoundClip>(std::move(buffer));
}

std::unique_ptr<MusicStream> SfmlAudioBackend::openMusic(const std::string& filename) {
    if (!mayOpen(filename)) {
        return nullptr;
    }
    auto stream = std::make_unique<SfmlMusicStream>();
    if (!stream->open(filename)) {
        return nullptr;
    }
    return stream;
}

std::unique_ptr<AudioBackend> makePlatformAudioBackend() {
    return std::make_unique<SfmlAudioBackend>();
}

} // namespace tq::platform
