#pragma once

#include <memory>
#include <string>

namespace sf {
class Sound;
class SoundBuffer;
} // namespace sf

namespace tq {

// A sound effect decoded into memory, with one voice to play it.
class Sound {
public:
    Sound();
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Decodes the whole file; -1 (logged) when it cannot be read or decoded.
    int loadSound(std::string filename);
    void setLabel(std::string newLabel);
    const std::string& getLabel() const;

    // Starts (or restarts) playback, looping or not.
    void play(bool loop = false);
    void stop();

private:
    std::unique_ptr<sf::SoundBuffer> buffer;
    std::unique_ptr<sf::Sound> sound; // bound to buffer; destroyed first
    std::string label;
};

} // namespace tq
