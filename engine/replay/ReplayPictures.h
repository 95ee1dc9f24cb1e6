#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/replay/ReplayOptions.h"

namespace tq {

namespace platform {
class ApngWriter;
} // namespace platform

// The pictures a playback was asked for: frames as PNGs, and the whole
// round as an animated PNG at the game's pace, taken from the cells each
// frame showed.
class ReplayPictures {
public:
    // A shot of frame 0 or with an empty path is none; an empty animation
    // path asks for no animation.
    ReplayPictures(const std::vector<ReplayOptions::Shot>& shots, std::string animationPath);
    ~ReplayPictures();
    ReplayPictures(const ReplayPictures&) = delete;
    ReplayPictures& operator=(const ReplayPictures&) = delete;

    // Frame `frame` (from 1) has been shown.
    void frameEnded(long long frame);
    // Writes the animation, and logs each shot whose frame never came. Once.
    void finish(long long lastFrame);
    // True when a picture asked for was not written.
    bool hasFailed() const { return failed; }

private:
    // Still to take, by frame.
    std::vector<ReplayOptions::Shot> shots;
    std::string animationPath;
    bool failed;
    bool finished;
    std::unique_ptr<platform::ApngWriter> animation;
};

} // namespace tq
