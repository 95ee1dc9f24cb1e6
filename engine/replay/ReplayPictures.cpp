#include "engine/replay/ReplayPictures.h"

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/CellGrid.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/platform/pixels/ApngWriter.h"
#include "engine/platform/pixels/PixelImage.h"

namespace tq {

ReplayPictures::ReplayPictures(long long shotFrame, std::string shotPath, std::string animationPath)
    : shotFrame(shotPath.empty() ? 0 : shotFrame), shotPath(std::move(shotPath)),
      animationPath(std::move(animationPath)), shotTaken(false), failed(false), finished(false) {}

ReplayPictures::~ReplayPictures() = default;

void ReplayPictures::frameEnded(long long frame) {
    if (finished) {
        return;
    }
    DisplayManager& display = DisplayManager::getInstance();
    if (shotFrame > 0 && frame == shotFrame) {
        shotTaken = true;
        failed = display.saveScreenshot(shotPath) != 0 || failed;
    }
    if (animationPath.empty() || failed) {
        return;
    }
#ifndef TESSELINK_PIXELS
    // No compositor in this build: the write below says so.
    failed = true;
    return;
#endif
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
    finished = true;
    LogManager& log = LogManager::getInstance();
    if (shotFrame > 0 && !shotTaken) {
        log.writeLog("Replay: No shot saved to '%s': the round ended at frame %lld, before frame "
                     "%lld.",
                     shotPath.c_str(), lastFrame, shotFrame);
        failed = true;
    }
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
