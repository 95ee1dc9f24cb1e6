#include "game/GameStart.h"

#include <algorithm>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/replay/Replay.h"
#include "engine/resources/Music.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"
#include "game/Fish.h"
#include "game/GameSetup.h"
#include "game/GameSound.h"
#include "game/PlayShell.h"
#include "game/Reticle.h"
#include "game/ViewTally.h"

namespace tq {

namespace {
// A replay's catches are not the player's: its records stay in memory.
// Records in memory go on from this run's earlier rounds.
Records titleRecords() {
    Records records = Replay::isPlaying() ? Records() : Records::openDefault();
    if (records.isInMemoryOnly()) {
        Records::heldForRun(records);
    }
    return records;
}
} // namespace

GameStart::GameStart() : music(nullptr), records(titleRecords()), started(false), logShown(false) {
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
    // A title on its way out (play built, or a newer title up) still gets the
    // rest of the frame's keys: it must start nothing, but Q still quits.
    if (WorldManager::getInstance().isMarkedForDelete(this) &&
        keyboard->getKey() != KeyboardKey::Q) {
        return 1;
    }
    switch (keyboard->getKey()) {
    case KeyboardKey::P: start(); break;
    case KeyboardKey::C:
        if (keyboard->getKeyboardAction() == KeyboardAction::PRESSED) {
            logShown = !logShown;
        }
        break;
    case KeyboardKey::ESCAPE:
        if (keyboard->getKeyboardAction() == KeyboardAction::PRESSED) {
            logShown = false;
        }
        break;
    case KeyboardKey::Q: GameManager::getInstance().setGameOver(); break;
    case KeyboardKey::F11:
        if (keyboard->getKeyboardAction() == KeyboardAction::PRESSED) {
            toggleFullscreen();
        }
        break;
    case KeyboardKey::F12:
        if (keyboard->getKeyboardAction() == KeyboardAction::PRESSED) {
            DisplayManager::getInstance().saveScreenshot();
        }
        break;
    default: break;
    }
    return 1;
}

int GameStart::draw() {
    if (logShown) {
        const std::vector<std::string> lines = getLogLines();
        const Box view = WorldManager::getInstance().getView();
        float row = (view.vertical - static_cast<float>(lines.size())) / 2.0f;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            DisplayManager::getInstance().drawString(Vector(view.horizontal / 2.0f, row), lines[i],
                                                     i == 0 ? YELLOW : WHITE);
            row += 1.0f;
        }
        return 0;
    }
    const int drawn = Object::draw();
    const Box area = WorldManager::getInstance().getView();
    // On the blank row between the buttons and the instructions.
    DisplayManager::getInstance().drawString(
        Vector(area.horizontal * 3.0f / 6.0f, area.vertical - 4.0f), hintLine(), GREEN);
    const std::string& notice = records.getNotice();
    if (!notice.empty()) {
        // On the blank row above the buttons: a damaged file moved aside, or
        // records that live in memory only this run.
        DisplayManager::getInstance().drawString(
            Vector(area.horizontal * 3.0f / 6.0f, area.vertical - 6.0f), notice, YELLOW);
    }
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

bool GameStart::isLogShown() const { return logShown; }

std::string GameStart::hintLine() { return "C: catch log    H while fishing: help and keys"; }

std::vector<std::string> GameStart::getLogLines() const {
    // Fixed columns: name, count, longest, rarity.
    auto cell = [](std::string text, std::size_t width) {
        text.resize(std::max(width, text.size()), ' ');
        return text;
    };
    std::vector<std::string> lines;
    lines.push_back("Catch log");
    lines.push_back("");
    lines.push_back(cell("Species", 16) + cell("Caught", 8) + cell("Longest", 9) +
                    cell("Rarity", 8));
    for (int i = 0; i < Fish::speciesCount(); ++i) {
        const SpeciesRecord* seen = records.find(Fish::speciesName(i));
        if (seen == nullptr) {
            lines.push_back(cell("???", 16) + cell("-", 8) + cell("-", 9) + cell("???", 8));
            continue;
        }
        lines.push_back(cell(seen->name, 16) + cell(std::to_string(seen->count), 8) +
                        cell(std::to_string(seen->longest) + " in", 9) +
                        // Only length makes a fish rarer than its species, so
                        // the longest catch holds the rarest one.
                        cell(Fish::rarityOf(i, seen->longest), 8));
    }
    lines.push_back("");
    lines.push_back("All-time total: " + std::to_string(records.getTotal()));
    lines.push_back("");
    lines.push_back("C or Esc: back    P: play    Q: quit");
    return lines;
}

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
    new PlayShell;
    // Records kept in memory only start empty each time: the choice made
    // earlier in this run stands.
    const bool muted = records.getPath().empty() ? soundMuted() : records.isMuted();
    records.setMuted(muted);
    new ViewTally(std::move(records));
    for (int i = 0; i < 3; ++i) {
        new Fish(true);
    }

    applyMute(muted, false);
    // Without the music file play simply goes on in silence.
    if (music != nullptr && !muted) {
        music->play(true);
    }
    WorldManager::getInstance().markForDelete(this);
}

} // namespace tq
