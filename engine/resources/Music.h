#pragma once

#include <memory>
#include <string>

namespace tq {

namespace platform {
class MusicStream;
} // namespace platform

// A music track streamed from its file while it plays.
class Music {
public:
    Music();
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Opens the file for streaming through the current audio backend; -1
    // (logged) when it cannot, and the track is then silent.
    int loadMusic(std::string filename);
    void setLabel(std::string newLabel);
    const std::string& getLabel() const;

    void play(bool loop = true);
    void stop();
    // Holds the track; play() goes on from where it was.
    void pause();

private:
    std::unique_ptr<platform::MusicStream> stream;
    std::string label;
};

} // namespace tq
