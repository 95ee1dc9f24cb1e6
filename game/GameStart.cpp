#include "game/GameStart.h"

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/replay/Replay.h"
#include "engine/resources/Music.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"
#include "game/Fish.h"
#include "game/GameSetup.h"
#include "game/Reticle.h"
#include "game/ViewTally.h"

namespace tq {

// A replay's catches are not the player's: its records stay in memory.
GameStart::GameStart()
    : music(nullptr), records(Replay::isPlaying() ? Records() : Records::openDefault()),
      started(false) {
    setSprite("gamestart");
    setType("GameStart");
    const Box view = WorldManager::getInstance().getView();
    setPosition(Vector(view.horizontal * 3.0f / 6.0f, view.vertical * 0.5f));
    setLocationField(CENTER_CENTER);
    music = ResourceManager::getInstance().getMusic("music");
}

int GameStart::eventHandler(const Event* event) {
    if (event->getType() != KEYBOARD_EVENT) {
        return 0;
    }
    const auto* keyboard = static_cast<const EventKeyboard*>(event);
    switch (keyboard->getKey()) {
    case KeyboardKey::P: start(); break;
    case KeyboardKey::Q: GameManager::getInstance().setGameOver(); break;
    case KeyboardKey::F11:
        if (keyboard->getKeyboardAction() == KeyboardAction::PRESSED) {
            toggleFullscreen();
        }
        break;
    default: break;
    }
    return 1;
}

int GameStart::draw() {
    const int drawn = Object::draw();
    const std::string best = getBestLine();
    if (!best.empty()) {
        // On the title's bottom border, under the instructions.
        const Box view = WorldManager::getInstance().getView();
        DisplayManager::getInstance().drawString(
            Vector(view.horizontal * 3.0f / 6.0f, view.vertical - 1.0f), best, YELLOW);
    }
    return drawn;
}

std::string GameStart::getBestLine() const {
    const SpeciesRecord* best = records.best();
    if (best == nullptr) {
        return "";
    }
    return " Best catch: " + best->name + ", " + std::to_string(best->longest) + " inches ";
}

const Records& GameStart::getRecords() const { return records; }

void GameStart::start() {
    if (started) {
        return;
    }
    started = true;

    auto* background = new Object;
    background->setSolidness(INTANGIBLE);
    background->setAltitude(0);
    background->setSprite("background");
    background->setPosition(Vector(40.0f, 12.0f));

    new Reticle;
    new ViewTally(std::move(records));
    for (int i = 0; i < 3; ++i) {
        new Fish(true);
    }

    // Without the music file play simply goes on in silence.
    if (music != nullptr) {
        music->play(true);
    }
    WorldManager::getInstance().markForDelete(this);
}

} // namespace tq
