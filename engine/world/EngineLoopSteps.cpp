#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/LoopSteps.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/platform/PlatformMessages.h"
#include "engine/platform/system/StopSignals.h"
#include "engine/resources/ResourceManager.h"
#include "engine/types/Box.h"
#include "engine/world/Object.h"
#include "engine/world/ObjectList.h"
#include "engine/world/ObjectListIterator.h"
#include "engine/world/WorldManager.h"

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

// The world, display, input and resource managers, run by the game loop.
class ManagerSteps : public LoopSteps {
public:
    void startUp() override {
        platform::sendPlatformMessagesToLog();
        WorldManager::getInstance().startUp();
        DisplayManager::getInstance().startUp();
        fitWorldToGrid();
        // Counted: a terminal display catches them too, and takes them as input.
        platform::catchStopSignals();
        InputManager::getInstance().startUp();
        ResourceManager::getInstance().startUp();
    }

    void shutDown() override {
        ResourceManager::getInstance().shutDown();
        InputManager::getInstance().shutDown();
        DisplayManager::getInstance().shutDown();
        WorldManager::getInstance().shutDown();
        platform::dropPlatformMessages();
    }

    void runStep(int stepCount) override {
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

    void runPaused() override {
        InputManager::getInstance().getInput();
        updateAndDrawFrozen();
        DisplayManager::getInstance().swapBuffers();
    }

    bool isHolding() const override {
        const platform::DisplayBackend* backend = DisplayManager::getInstance().getBackend();
        return backend != nullptr && backend->isOpen() && backend->isHolding();
    }

    void runHeld() override {
        // Read, so that the terminal follows its size and a stop still stops.
        // Only Q and Escape reach the game, the keys that leave it, so that a
        // player who cannot enlarge the terminal can still quit; with a
        // recorder or a replay only Q, which ends the game and so cannot make
        // it differ from its recording. Other releases are dropped: no key
        // stays down.
        GameManager& game = GameManager::getInstance();
        platform::DisplayBackend* backend = DisplayManager::getInstance().getBackend();
        platform::InputEvent polled;
        using Kind = platform::InputEvent::Kind;
        while (backend->pollInput(polled)) {
            if (polled.kind == Kind::STOP_REQUESTED) {
                InputManager::stopRequested();
            }
            const bool leaving =
                polled.key == KeyboardKey::Q ||
                (polled.key == KeyboardKey::ESCAPE && game.getFrameTap() == nullptr);
            if ((polled.kind == Kind::KEY_PRESSED || polled.kind == Kind::KEY_RELEASED) &&
                leaving) {
                EventKeyboard keyboard;
                keyboard.setKey(polled.key);
                keyboard.setKeyboardAction(polled.kind == Kind::KEY_PRESSED
                                               ? KeyboardAction::PRESSED
                                               : KeyboardAction::RELEASED);
                InputManager::deliver(&keyboard);
            }
        }
        InputManager::getInstance().releaseAllKeys();
        DisplayManager::getInstance().swapBuffers();
    }

private:
    // Velocities are held aside so the update deletes what is marked and
    // moves nothing; frozen animations do not turn over while drawn.
    static void updateAndDrawFrozen() {
        WorldManager& world = WorldManager::getInstance();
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
};

} // namespace

LoopSteps& engineLoopSteps() {
    static ManagerSteps steps;
    return steps;
}

} // namespace tq
