#include "Crawl.h"

#include <algorithm>

#include "Floor.h"
#include "Goblin.h"
#include "Hero.h"
#include "Palette.h"
#include "Piece.h"
#include "Wall.h"
#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/core/Random.h"
#include "engine/display/DisplayManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Sound.h"
#include "engine/world/WorldManager.h"

namespace dungeon {

namespace {

void playSound(const char* label) {
    if (tq::Sound* sound = tq::ResourceManager::getInstance().getSound(label)) {
        sound->play();
    }
}

} // namespace

Crawl::Crawl(std::string name, std::uint32_t seed) : name(std::move(name)), seed(seed) {
    setType("Crawl");
    setSolidness(tq::INTANGIBLE);
    setAltitude(tq::MAX_ALTITUDE);
    buildLevel();
}

std::uint32_t Crawl::levelSeed(int n) const {
    return seed * 2654435761u + static_cast<std::uint32_t>(n) * 40503u;
}

int Crawl::goblinPace(int n) { return std::max(4, 11 - n); }

int Crawl::goblinHealth(int n) { return 2 + n / 2; }

void Crawl::buildLevel() {
    const tq::DisplayManager& display = tq::DisplayManager::getInstance();
    // The bottom two rows are the news and the status line; the map has the rest.
    map = std::make_unique<DungeonMap>(display.getWidthInCells(), display.getHeightInCells() - 2,
                                       levelSeed(level), level);
    ++serial;
    descending = false;
    tq::LogManager::getInstance().writeLog("Crawl: %s enters level %d (seed %u).", name.c_str(),
                                           level, map->getSeed());
    view.reset(*map);
    chaseGoal = Spot{-1, -1};
    new Floor(*map, this);
    for (const Spot wall : map->getWalls()) {
        new Wall(this, wall);
    }
    new Piece("Stairs", '>', Ink::STAIRS, map->getStairs(), tq::PASSABLE, Piece::ITEM_ALTITUDE,
              this);
    for (const Placement& p : map->getPlacements()) {
        switch (p.thing) {
        case Thing::GOLD:
            new Piece("Gold", '$', Ink::GOLD, p.at, tq::PASSABLE, Piece::ITEM_ALTITUDE, this);
            break;
        case Thing::POTION:
            new Piece("Potion", '!', Ink::POTION, p.at, tq::PASSABLE, Piece::ITEM_ALTITUDE, this);
            break;
        case Thing::GOBLIN: new Goblin(this, p.at, goblinHealth(level), goblinPace(level)); break;
        }
    }
    hero = new Hero(this, map->getStart());
}

const Sight& Crawl::sight() {
    if (hero != nullptr) {
        view.look(hero->getSpot());
    }
    return view;
}

Spot Crawl::chaseStep(Spot from) {
    if (hero == nullptr) {
        return from;
    }
    const Spot goal = hero->getSpot();
    if (goal != chaseGoal) {
        chaseGoal = goal;
        chase.compute(map->getWidth(), map->getHeight(),
                      [this](int x, int y) {
                          return map->isFloor(Spot{x, y}) ? 1.0f : 0.0f;
                      },
                      {tq::Vector(static_cast<float>(goal.x), static_cast<float>(goal.y))});
    }
    const tq::Vector next =
        chase.stepDownhill(tq::Vector(static_cast<float>(from.x), static_cast<float>(from.y)));
    return Spot{tq::toolkit::cellOf(next.x), tq::toolkit::cellOf(next.y)};
}

void Crawl::clearLevel() {
    tq::WorldManager& world = tq::WorldManager::getInstance();
    for (tq::Object* object : world.getAllObjects()) {
        if (object != this) {
            world.markForDelete(object);
        }
    }
    hero = nullptr;
}

int Crawl::eventHandler(const tq::Event* event) {
    if (event->getType() == tq::STEP_EVENT) {
        // Down the stairs at the start of the next frame, not in the middle
        // of the move that found them.
        if (descending && !over) {
            clearLevel();
            ++level;
            buildLevel();
            say("You go down the stairs to level " + std::to_string(level) + ".");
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
    if (key->getKey() == tq::KeyboardKey::Q || key->getKey() == tq::KeyboardKey::ESCAPE) {
        tq::GameManager::getInstance().setGameOver();
        return 1;
    }
    if (key->getKey() == tq::KeyboardKey::F12) {
        tq::DisplayManager::getInstance().saveScreenshot();
        return 1;
    }
    if (key->getKey() == tq::KeyboardKey::R && over) {
        clearLevel();
        // A new dungeon for the same adventurer.
        seed += 1;
        level = 1;
        health = HEALTH;
        gold = 0;
        kills = 0;
        over = false;
        message.clear();
        buildLevel();
        return 1;
    }
    return 0;
}

void Crawl::heroMeets(tq::Object* other) {
    if (over) {
        return;
    }
    tq::WorldManager& world = tq::WorldManager::getInstance();
    const std::string& type = other->getType();
    if (type == "Gold") {
        const int found = tq::Random::engine().nextInt(3, 12) + 2 * level;
        gold += found;
        world.markForDelete(other);
        say("You find " + std::to_string(found) + " gold.");
        playSound("gold");
    } else if (type == "Potion") {
        const int healed = std::min(POTION_HEALS, HEALTH - health);
        health += healed;
        world.markForDelete(other);
        say("You drink a potion: +" + std::to_string(healed) + " health.");
        playSound("gold");
    } else if (type == "Stairs") {
        descending = true;
    } else if (type == "Goblin") {
        auto* goblin = static_cast<Goblin*>(other);
        if (goblin->getHealth() <= 0) {
            return; // already slain this frame
        }
        playSound("hit");
        if (goblin->wound(tq::Random::engine().nextInt(1, 2))) {
            ++kills;
            world.markForDelete(goblin);
            say("You kill the goblin!");
        } else {
            say("You hit the goblin.");
        }
    }
}

void Crawl::goblinBites(Goblin* goblin) {
    if (over || goblin->getHealth() <= 0) {
        return;
    }
    health = std::max(0, health - tq::Random::engine().nextInt(1, 2));
    playSound("hit");
    if (health == 0) {
        heroDies();
    } else {
        say("The goblin bites you.");
    }
}

void Crawl::heroDies() {
    over = true;
    say("You die...");
    if (hero != nullptr) {
        tq::WorldManager::getInstance().markForDelete(hero);
        hero = nullptr;
    }
    tq::LogManager::getInstance().writeLog("Crawl: %s died on level %d with %d gold.", name.c_str(),
                                           level, gold);
}

void Crawl::say(std::string text) { message = std::move(text); }

int Crawl::draw() {
    // The latest news on its own line under the map, so that a long name
    // never pushes it off the screen; then one bar of numbers.
    const float news = static_cast<float>(map->getHeight());
    const auto width = static_cast<std::size_t>(map->getWidth());
    std::string said = " " + message;
    said.resize(width, ' ');
    paintText(tq::Vector(0, news), said, Ink::TEXT);
    std::string status = " " + name + "   HP " + std::to_string(health) + "/" +
                         std::to_string(HEALTH) + "   Level " + std::to_string(level) + "   Gold " +
                         std::to_string(gold) + "   Kills " + std::to_string(kills);
    status.resize(width, ' ');
    paintText(tq::Vector(0, news + 1), status, over ? Ink::ALERT : Ink::STATUS);
    if (over) {
        // A box of blank cells around the epitaph hides the map behind it.
        const std::string lines[] = {"R E S T   I N   P E A C E", "",
                                     name + ", slain on level " + std::to_string(level) + " with " +
                                         std::to_string(gold) + " gold",
                                     "", "R to play again, Q to quit"};
        std::size_t wide = 0;
        for (const std::string& line : lines) {
            wide = std::max(wide, line.size());
        }
        const float middle = static_cast<float>(map->getWidth() / 2);
        float row = static_cast<float>(map->getHeight() / 2 - 3);
        paintCentred(tq::Vector(middle, row), std::string(wide + 4, ' '), Ink::TEXT);
        bool first = true;
        for (const std::string& line : lines) {
            row += 1;
            std::string padded = line;
            padded.resize(wide, ' ');
            paintCentred(tq::Vector(middle, row), "  " + padded + "  ",
                         first ? Ink::ALERT : Ink::TEXT);
            first = false;
        }
        paintCentred(tq::Vector(middle, row + 1), std::string(wide + 4, ' '), Ink::TEXT);
    }
    return 0;
}

} // namespace dungeon
