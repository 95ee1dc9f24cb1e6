#include "engine/core/GameManager.h"

#include <utility>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/FrameTap.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/platform/DisplayBackend.h"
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

namespace {

// A game that chose a grid of other columns or rows and set no boundary or
// view of its own gets them the grid's size, as the default grid's games set
// them to 78 x 24.
void fitWorldToGrid() {
    const DisplayManager& display = DisplayManager::getInstance();
    const int columns = display.getWidthInCells();
    const int rows = display.getHeightInCells();
    if (columns == WINDOW_HORIZONTAL_CHARS_DEFAULT && rows == WINDOW_VERTICAL_CHARS_DEFAULT) {
        return;
    }
    WorldManager& world = WorldManager::getInstance();
    const Box grid(Vector(0.0f, 0.0f), static_cast<float>(columns), static_cast<float>(rows));
    const auto unset = [](const Box& box) {
        return box.horizontal == 0.0f && box.vertical == 0.0f;
    };
    if (unset(world.getBoundary())) {
        world.setBoundary(grid);
    }
    if (unset(world.getView())) {
        world.setView(grid);
    }
}

} // namespace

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
    // Results are not examined: one manager failing must not stop the others.
    LogManager::getInstance().startUp();
    platform::sendPlatformMessagesToLog();
    WorldManager::getInstance().startUp();
    DisplayManager::getInstance().startUp();
    fitWorldToGrid();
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
    paused = false;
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
    if (isHolding()) {
        holdFrame();
        return;
    }
    if (paused) {
        InputManager::getInstance().getInput();
        pausedUpdateAndDraw();
        DisplayManager::getInstance().swapBuffers();
    } else {
        ++stepCount;

        const EventStep step(stepCount);
        // A snapshot: objects created while stepping wait for the next frame's step.
        ObjectList snapshot = WorldManager::getInstance().getAllObjects();
        ObjectListIterator it(&snapshot);
        for (it.first(); !it.isDone(); it.next()) {
            it.currentObject()->eventHandler(&step);
        }
        WorldManager::getInstance().deliverTimers(stepCount);

        InputManager::getInstance().getInput();
        WorldManager::getInstance().update();
        WorldManager::getInstance().draw();
        DisplayManager::getInstance().swapBuffers();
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

bool GameManager::isHolding() const {
    const platform::DisplayBackend* backend = DisplayManager::getInstance().getBackend();
    return backend != nullptr && backend->isOpen() && backend->isHolding();
}

void GameManager::holdFrame() {
    // Read, so that the terminal follows its size and a stop still stops.
    // Only Q and Escape reach the game, the keys that leave it, so that a
    // player who cannot enlarge the terminal can still quit; with a recorder
    // or a replay only Q, which ends the game and so cannot make it differ
    // from its recording. Other releases are dropped: no key stays down.
    platform::DisplayBackend* backend = DisplayManager::getInstance().getBackend();
    platform::InputEvent polled;
    using Kind = platform::InputEvent::Kind;
    while (backend->pollInput(polled)) {
        if (polled.kind == Kind::STOP_REQUESTED) {
            InputManager::stopRequested();
        }
        const bool leaving = polled.key == KeyboardKey::Q ||
                             (polled.key == KeyboardKey::ESCAPE && frameTap == nullptr);
        if ((polled.kind == Kind::KEY_PRESSED || polled.kind == Kind::KEY_RELEASED) && leaving) {
            EventKeyboard keyboard;
            keyboard.setKey(polled.key);
            keyboard.setKeyboardAction(polled.kind == Kind::KEY_PRESSED ? KeyboardAction::PRESSED
                                                                        : KeyboardAction::RELEASED);
            InputManager::deliver(&keyboard);
        }
    }
    InputManager::getInstance().releaseAllKeys();
    DisplayManager::getInstance().swapBuffers();
    takeStopSignal();
}

void GameManager::pausedUpdateAndDraw() {
    WorldManager& world = WorldManager::getInstance();
    // Velocities are held aside so the update deletes what is marked and
    // moves nothing; frozen animations do not turn over while drawn.
    std::vector<std::pair<int, Vector>> moving;
    const ObjectList before = world.getAllObjects();
    for (int i = 0; i < before.getCount(); ++i) {
        Object* object = before.at(i);
        if (object->getVelocity() != Vector()) {
            moving.emplace_back(object->getId(), object->getVelocity());
            object->setVelocity(Vector());
        }
    }
    world.update();
    const ObjectList after = world.getAllObjects();
    std::vector<int> counts;
    for (int i = 0; i < after.getCount(); ++i) {
        counts.push_back(after.at(i)->getAnimation().getSlowdownCount());
        after.at(i)->getAnimation().setSlowdownCount(-1);
    }
    world.draw();
    for (int i = 0; i < after.getCount(); ++i) {
        Object* object = after.at(i);
        object->getAnimation().setSlowdownCount(counts[static_cast<std::size_t>(i)]);
        for (const auto& [id, velocity] : moving) {
            if (id == object->getId()) {
                object->setVelocity(velocity);
            }
        }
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
