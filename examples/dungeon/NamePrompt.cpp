#include "NamePrompt.h"

#include "Crawl.h"
#include "Palette.h"
#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/world/WorldManager.h"

namespace dungeon {

NamePrompt::NamePrompt(std::uint32_t seed) : seed(seed) {
    setType("NamePrompt");
    setSolidness(tq::INTANGIBLE);
}

int NamePrompt::eventHandler(const tq::Event* event) {
    // Enter pressed twice in one frame: the first began the crawl, and the
    // prompt, on its way out, must not begin a second one.
    if (tq::WorldManager::getInstance().isMarkedForDelete(this)) {
        return 0;
    }
    if (event->getType() == tq::TEXT_EVENT) {
        // The character as typed, Shift and the keyboard's layout applied.
        const char32_t typed = static_cast<const tq::EventText*>(event)->getCharacter();
        // A cell holds one byte: plain ASCII only.
        if (typed >= U' ' && typed <= U'~') {
            type(static_cast<char>(typed));
        }
        return 1;
    }
    if (event->getType() != tq::KEYBOARD_EVENT) {
        return 0;
    }
    const auto* key = static_cast<const tq::EventKeyboard*>(event);
    if (key->getKeyboardAction() != tq::KeyboardAction::PRESSED) {
        return 0;
    }
    if (key->getKey() == tq::KeyboardKey::BACKSPACE) {
        if (!name.empty()) {
            name.pop_back();
        }
        return 1;
    }
    if (key->getKey() == tq::KeyboardKey::ENTER || key->getKey() == tq::KeyboardKey::KEYPAD_ENTER) {
        finish();
        return 1;
    }
    if (key->getKey() == tq::KeyboardKey::ESCAPE) {
        tq::GameManager::getInstance().setGameOver();
        return 1;
    }
    return 0;
}

void NamePrompt::type(char ch) {
    // No leading space.
    if (name.size() >= LONGEST || (ch == ' ' && name.empty())) {
        return;
    }
    name += ch;
}

void NamePrompt::finish() {
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    tq::WorldManager::getInstance().markForDelete(this);
    new Crawl(name.empty() ? NAMELESS : name, seed);
}

int NamePrompt::draw() {
    const tq::DisplayManager& display = tq::DisplayManager::getInstance();
    const float middle = static_cast<float>(display.getWidthInCells() / 2);
    const float row = static_cast<float>(display.getHeightInCells() / 2 - 3);
    paintCentred(tq::Vector(middle, row), "T H E   D U N G E O N", Ink::GOLD);
    paintCentred(tq::Vector(middle, row + 2), "Who goes down into the dark?", Ink::TEXT);
    // The field is drawn at a fixed place so the text does not shift as it grows.
    const std::string field = name + "_" + std::string(LONGEST - name.size(), ' ');
    paintText(tq::Vector(middle - static_cast<float>(LONGEST / 2) - 3, row + 4), "> " + field,
              Ink::HERO);
    paintCentred(tq::Vector(middle, row + 6), "Enter to begin, Escape to quit", Ink::STATUS);
    return 0;
}

} // namespace dungeon
