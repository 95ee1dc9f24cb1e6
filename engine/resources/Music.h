#pragma once

#include <memory>
#include <string>

namespace sf {
class Music;
} // namespace sf

namespace tq {

// A music track streamed from its file while it plays.
class Music {
public:
    Music();
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Opens the file for streaming; -1 (logged) when it cannot.
    int loadMusic(std::string filename);
    void setLabel(std::string newLabel);
    const std::string& getLabel() const;

    void play(bool loop = true);
    void stop();

private:
    std::unique_ptr<sf::Music> music;
    std::string label;
};

} // namespace tq
