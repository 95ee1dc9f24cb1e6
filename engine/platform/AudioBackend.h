#pragma once

#include <memory>
#include <string>

namespace tq::platform {

// A sound effect held in memory, with one voice to play it.
class SoundClip {
public:
    virtual ~SoundClip() = default;
    // Starts from the beginning, or restarts the voice when it is playing.
    virtual void play(bool loop) = 0;
    virtual void stop() = 0;
};

// A music track read from its file while it plays. Each one holds an audio
// source of its own for as long as it lives.
class MusicStream {
public:
    virtual ~MusicStream() = default;
    virtual void play(bool loop) = 0;
    virtual void stop() = 0;
    // Holds the track where it is; the next play goes on from there. A
    // backend that cannot hold a place stops instead.
    virtual void pause() { stop(); }
};

// Where sounds and music are decoded and played: the sound device through
// SFML, or nothing at all for headless runs. Sound and Music hold what it
// returns; they log, the backend does not. What a backend returns keeps
// working after the backend itself is replaced or destroyed.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // A short name for the log, such as "null".
    virtual const char* getName() const = 0;
    // The whole file decoded; null when it cannot be read or decoded.
    virtual std::unique_ptr<SoundClip> loadSound(const std::string& filename) = 0;
    // The file opened for streaming; null when it cannot be.
    virtual std::unique_ptr<MusicStream> openMusic(const std::string& filename) = 0;
};

} // namespace tq::platform
