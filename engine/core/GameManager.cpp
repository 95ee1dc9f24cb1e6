#include "engine/core/GameManager.h"

#include "engine/core/FrameTap.h"
#include "engine/core/LogManager.h"
#include "engine/core/LoopSteps.h"
#include "engine/platform/system/FrameDriver.h"
#include "engine/platform/system/StopSignals.h"
#include "engine/platform/system/Time.h"

namespace tq {

GameManager::GameManager()
    : gameOver(false), paused(false), frameTime(FRAME_TIME_DEFAULT), stepCount(0), overrunCount(0),
      frameTap(nullptr), paced(true) {
    setType("GameManager");
}

GameManager& GameManager::getInstance() {
    static GameManager instance;
    return instance;
}

int GameManager::startUp() {
    platform::beginTimerResolution();
    // A game started again in one process counts its frames, and its log
    // lines, from 0 as a fresh run does.
    stepCount = 0;
    // Results are not examined: one manager failing must not stop the others.
    LogManager::getInstance().startUp();
    engineLoopSteps().startUp();
    const int result = Manager::startUp();
    if (frameTap != nullptr && frameTap->gameStarted() != 0) {
        setGameOver();
    }
    return result;
}

void GameManager::shutDown() {
    if (frameTap != nullptr && isStarted()) {
        frameTap->gameEnded();
    }
    platform::endTimerResolution();
    setGameOver();
    paused = false;
    engineLoopSteps().shutDown();
    LogManager::getInstance().shutDown();
    Manager::shutDown();
    platform::releaseStopSignals();
}

void GameManager::runFrame() {
    frameClock.restart();
    LoopSteps& steps = engineLoopSteps();
    if (steps.isHolding()) {
        steps.runHeld();
        takeStopSignal();
        return;
    }
    if (paused) {
        steps.runPaused();
    } else {
        ++stepCount;
        steps.runStep(stepCount);
    }
    // A paused frame still takes input (the key that resumes), so a
    // recording counts it; a held frame changes nothing and is not counted.
    if (frameTap != nullptr) {
        frameTap->frameEnded();
    }
    takeStopSignal();
}

void GameManager::takeStopSignal() {
    // Ctrl-C or a kill ends the game like setGameOver: after this frame.
    const int signal = platform::takeStopSignal();
    if (signal != 0) {
        LogManager::getInstance().writeLog("GameManager: Stopping on signal %d.", signal);
        setGameOver();
    }
}

bool GameManager::isHolding() const { return engineLoopSteps().isHolding(); }

int GameManager::sleepTimeFor(int frameTime, int elapsed) {
    const int remaining = frameTime - elapsed;
    if (remaining < 0) {
        return 0;
    }
    return remaining > frameTime ? frameTime : remaining;
}

void GameManager::run() {
    frameClock.restart();
    if (gameOver) {
        return;
    }
    // Where the platform calls the frames itself (a page), this never returns.
    if (const platform::FrameDriver drive = platform::platformFrameDriver()) {
        drive(frameTime);
    }
    // A stop must be honoured even by a frame that never ends.
    platform::watchStopDeadline();
    do {
        runFrame();
        const int elapsed = frameClock.elapsed();
        if (elapsed > frameTime) {
            ++overrunCount;
        }
        if (paced) {
            platform::sleepMilliseconds(sleepTimeFor(frameTime, elapsed));
        }
    } while (!gameOver);
    platform::unwatchStopDeadline();
}

void GameManager::setFrameTap(FrameTap* tap) { frameTap = tap; }

FrameTap* GameManager::getFrameTap() const { return frameTap; }

void GameManager::setPaced(bool isPaced) { paced = isPaced; }

bool GameManager::isPaced() const { return paced; }

void GameManager::setGameOver(bool over) { gameOver = over; }

void GameManager::setPaused(bool pause) { paused = pause; }

bool GameManager::isPaused() const { return paused; }

bool GameManager::getGameOver() const { return gameOver; }

int GameManager::getFrameTime() const { return frameTime; }

int GameManager::getStepCount() const { return stepCount; }

int GameManager::getOverrunCount() const { return overrunCount; }

} // namespace tq
