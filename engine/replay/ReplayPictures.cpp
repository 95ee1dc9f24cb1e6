/*
 * Saves pictures of a playback from what the display shows after each frame. The shots wait in
 * frame order and are taken from the front as their frames end, while the animation grows by one
 * step a frame and reaches its file only in finish. The failed flag is shared by both and never
 * goes back to false; once it is set, no more frames go into the animation, but shots are still
 * tried.
 */
#include "engine/replay/ReplayPictures.h"

#include <algorithm>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/CellGrid.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/platform/pixels/ApngWriter.h"
#include "engine/platform/pixels/PixelImage.h"

namespace tq {

ReplayPictures::ReplayPictures(const std::vector<ReplayOptions::Shot>& asked,
                               std::string animationPath)
    : animationPath(std::move(animationPath)), failed(false), finished(false) {
    for (const ReplayOptions::Shot& shot : asked) {
        if (shot.frame > 0 && !shot.path.empty()) {
            shots.push_back(shot);
        }
    }
    // Taken from the front; those of one frame keep the order given.
    std::stable_sort(shots.begin(), shots.end(),
                     [](const ReplayOptions::Shot& a, const ReplayOptions::Shot& b) {
                         return a.frame < b.frame;
                     });
}

// Defined here, where ApngWriter is a complete type: the header only declares it, and unique_ptr
// needs the whole class to delete it.
ReplayPictures::~ReplayPictures() = default;

void ReplayPictures::frameEnded(long long frame) {
    if (finished) {
        return;
    }
    DisplayManager& display = DisplayManager::getInstance();
    std::size_t taken = 0;
    // Only the front is looked at, so frames must be reported one by one in rising order. A shot
    // whose frame was skipped would stay in front and hold back those behind it.
    while (taken < shots.size() && shots[taken].frame == frame) {
        // The save stands left of the "or" so that it runs even after an earlier failure.
        failed = display.saveScreenshot(shots[taken].path) != 0 || failed;
        ++taken;
    }
    shots.erase(shots.begin(), shots.begin() + static_cast<std::ptrdiff_t>(taken));
    if (animationPath.empty() || failed) {
        return;
    }
#ifndef TESSELINK_PIXELS
    // No compositor in this build: the write below says so.
    failed = true;
    return;
#endif
    // Created at the first frame, with the frame time the game has by then.
    if (!animation) {
        int numerator = 1;
        int denominator = 30;
        platform::ApngWriter::tickOf(GameManager::getInstance().getFrameTime(), numerator,
                                     denominator);
        animation = std::make_unique<platform::ApngWriter>(numerator, denominator);
    }
    // Cells that did not change give the same picture: no need to compose it.
    const platform::DisplayBackend* backend = display.getBackend();
    const platform::CellGrid* cells = backend != nullptr ? backend->shownCells() : nullptr;
    // The first frame is composed even if no cell changed, since there is no earlier picture to
    // extend.
    if (cells != nullptr && animation->getFrameCount() > 0 &&
        cells->getFrameStats().lastShare == 0.0) {
        animation->extend();
        return;
    }
    platform::PixelImage image;
    if (display.captureScreen(image) != 0 || animation->add(image) != 0) {
        failed = true;
    }
}

void ReplayPictures::finish(long long lastFrame) {
    if (finished) {
        return;
    }
    // Set before any work, so a second call neither logs nor writes again, and later frames are
    // ignored.
    finished = true;
    LogManager& log = LogManager::getInstance();
    // frameEnded removes the shots it takes, so what is left was never reached: a shot at frame
    // 500 of a round that ended at 320, for example.
    for (const ReplayOptions::Shot& shot : shots) {
        log.writeLog("Replay: No shot saved to '%s': the round ended at frame %lld, before frame "
                     "%lld.",
                     shot.path.c_str(), lastFrame, shot.frame);
        failed = true;
    }
    shots.clear();
    if (animationPath.empty()) {
        return;
    }
#ifdef TESSELINK_PIXELS
    const bool written = !failed && animation && animation->write(animationPath) == 0;
#else
    const bool written = false;
#endif
    if (!written) {
        log.writeLog("Replay: No animation saved to '%s'.", animationPath.c_str());
        failed = true;
        return;
    }
    log.writeLog("Replay: Animation of %lld frames (%d pictures) saved to '%s'.", lastFrame,
                 animation->getFrameCount(), animationPath.c_str());
}

} // namespace tq
