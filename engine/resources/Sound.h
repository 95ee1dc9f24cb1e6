#pragma once

#include <memory>
#include <string>

namespace tq {

namespace platform {
class SoundClip;
} // namespace platform

// A sound effect decoded into memory, with one voice to play it.
class Sound {
public:
    Sound();
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Decodes the whole file through the current audio backend; -1 (logged)
    // when it cannot be read or decoded, and the sound is then silent.
    int loadSound(std::string filename);
    void setLabel(std::string newLabel);
    const std::string& getLabel() const;

    // Starts (or restarts) playback, looping or not.
    void play(bool loop = false);
    void stop();

private:
    std::unique_ptr<platform::SoundClip> clip;
    std::string label;
};

} // namespace tq
