#pragma once

#include <memory>
#include <string>

namespace tq {

namespace platform {
class ApngWriter;
} // namespace platform

// The pictures a playback was asked for: one frame as a PNG, and the whole
// round as an animated PNG at the game's pace, taken from the cells each
// frame showed.
class ReplayPictures {
public:
    // A frame of 0 or an empty path asks for none of that picture.
    ReplayPictures(long long shotFrame, std::string shotPath, std::string animationPath);
    ~ReplayPictures();
    ReplayPictures(const ReplayPictures&) = delete;
    ReplayPictures& operator=(const ReplayPictures&) = delete;

    // Frame `frame` (from 1) has been shown.
    void frameEnded(long long frame);
    // Writes the animation, and logs a shot whose frame never came. Once.
    void finish(long long lastFrame);
    // True when a picture asked for was not written.
    bool hasFailed() const { return failed; }

private:
    long long shotFrame;
    std::string shotPath;
    std::string animationPath;
    bool shotTaken;
    bool failed;
    bool finished;
    std::unique_ptr<platform::ApngWriter> animation;
};

} // namespace tq
