#include "engine/core/GameManager.h"

#include "engine/core/Events.h"
#include "engine/core/FrameTap.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/platform/PlatformMessages.h"
#include "engine/platform/system/StopSignals.h"
#include "engine/platform/system/Time.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/Object.h"
#include "engine/world/ObjectList.h"
#include "engine/world/ObjectListIterator.h"
#include "engine/world/WorldManager.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebLoop.h"
#endif

namespace tq {

GameManager::GameManager()
    : gameOver(false), frameTime(FRAME_TIME_DEFAULT), stepCount(0), overrunCount(0),
      frameTap(nullptr), paced(true) {
    setType("GameManager");
}

GameManager& GameManager::getInstance() {
    static GameManager instance;
    return instance;
}

int GameManager::startUp() {
    platform::beginTimerResolution();
    // Results are not examined: one manager failing must not stop the others.
    LogManager::getInstance().startUp();
    platform::sendPlatformMessagesToLog();
    WorldManager::getInstance().startUp();
    DisplayManager::getInstance().startUp();
    // Counted: a terminal display catches them too, and takes them as input.
    platform::catchStopSignals();
    InputManager::getInstance().startUp();
    ResourceManager::getInstance().startUp();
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
    ResourceManager::getInstance().shutDown();
    InputManager::getInstance().shutDown();
    DisplayManager::getInstance().shutDown();
    WorldManager::getInstance().shutDown();
    platform::dropPlatformMessages();
    LogManager::getInstance().shutDown();
    Manager::shutDown();
    platform::releaseStopSignals();
}

void GameManager::runFrame() {
    frameClock.restart();
    ++stepCount;

    const EventStep step(stepCount);
    // A snapshot: objects created while stepping wait for the next frame's step.
    ObjectList snapshot = WorldManager::getInstance().getAllObjects();
    ObjectListIterator it(&snapshot);
    for (it.first(); !it.isDone(); it.next()) {
        it.currentObject()->eventHandler(&step);
    }

    InputManager::getInstance().getInput();
    WorldManager::getInstance().update();
    WorldManager::getInstance().draw();
    DisplayManager::getInstance().swapBuffers();
    if (frameTap != nullptr) {
        frameTap->frameEnded();
    }

    // Ctrl-C or a kill ends the game like setGameOver: after this frame.
    const int signal = platform::takeStopSignal();
    if (signal != 0) {
        LogManager::getInstance().writeLog("GameManager: Stopping on signal %d.", signal);
        setGameOver();
    }
}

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
#ifdef __EMSCRIPTEN__
    // A page must not be held in a loop: the browser calls the frames.
    platform::web::runFrames(frameTime);
#endif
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
}

void GameManager::setFrameTap(FrameTap* tap) { frameTap = tap; }

FrameTap* GameManager::getFrameTap() const { return frameTap; }

void GameManager::setPaced(bool isPaced) { paced = isPaced; }

bool GameManager::isPaced() const { return paced; }

void GameManager::setGameOver(bool over) { gameOver = over; }

bool GameManager::getGameOver() const { return gameOver; }

int GameManager::getFrameTime() const { return frameTime; }

int GameManager::getStepCount() const { return stepCount; }

int GameManager::getOverrunCount() const { return overrunCount; }

} // namespace tq
