#include "Referee.h"

#include <string>

#include "Gem.h"
#include "Rock.h"
#include "Ship.h"
#include "Wall.h"
#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/ViewObject.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Sound.h"
#include "engine/world/WorldManager.h"

namespace catcher {

namespace {

void playSound(const char* label) {
    if (tq::Sound* sound = tq::ResourceManager::getInstance().getSound(label)) {
        sound->play();
    }
}

} // namespace

Referee::Referee(std::uint32_t seed) : seed(seed), randomState(seed) {
    setType("Referee");
    setSolidness(tq::INTANGIBLE);
    setPosition(tq::Vector(39, 12));
    new Wall(LEFT_WALL);
    new Wall(RIGHT_WALL);
    ship = new Ship(this);
    scoreView = new tq::ViewObject;
    scoreView->setLocation(tq::TOP_LEFT);
    scoreView->setCaption("Score");
    scoreView->setColor(tq::YELLOW);
    livesView = new tq::ViewObject;
    livesView->setLocation(tq::TOP_RIGHT);
    livesView->setCaption("Lives");
    livesView->setValue(lives);
    livesView->setColor(tq::RED);
}

int Referee::eventHandler(const tq::Event* event) {
    if (event->getType() == tq::STEP_EVENT) {
        if (!over && spawning && ++frames % SPAWN_EVERY == 0) {
            spawn();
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
    if (key->getKey() == tq::KeyboardKey::Q) {
        tq::GameManager::getInstance().setGameOver();
        return 1;
    }
    if (key->getKey() == tq::KeyboardKey::F12) {
        tq::DisplayManager::getInstance().saveScreenshot();
        return 1;
    }
    // A referee on its way out (R already pressed this frame) starts no
    // second round.
    if (key->getKey() == tq::KeyboardKey::R && over &&
        !tq::WorldManager::getInstance().isMarkedForDelete(this)) {
        // Everything on screen goes at the end of this frame, this referee
        // too; the next round's objects, made just after, stay.
        tq::WorldManager::getInstance().markAllForDelete();
        new Referee(seed + 1);
        return 1;
    }
    return 0;
}

int Referee::draw() {
    if (!over) {
        return 0;
    }
    const tq::DisplayManager& display = tq::DisplayManager::getInstance();
    display.drawString(tq::Vector(39, 10), "G A M E   O V E R", tq::RED);
    display.drawString(tq::Vector(39, 12), "Score " + std::to_string(score), tq::YELLOW);
    display.drawString(tq::Vector(39, 14), "R to play again, Q to quit", tq::WHITE);
    return 0;
}

void Referee::gemCaught(tq::Object* gem) {
    tq::WorldManager::getInstance().markForDelete(gem);
    score += GEM_POINTS;
    scoreView->setValue(score);
    playSound("gem");
}

void Referee::shipHit(tq::Object* rock) {
    tq::WorldManager::getInstance().markForDelete(rock);
    if (over) {
        return;
    }
    lives -= 1;
    livesView->setValue(lives);
    playSound("crash");
    if (lives == 0) {
        over = true;
        tq::WorldManager::getInstance().markForDelete(ship);
        tq::LogManager::getInstance().writeLog("Referee: Game over, score %d.", score);
    }
}

void Referee::rockDodged() {
    if (!over) {
        score += DODGE_POINTS;
        scoreView->setValue(score);
    }
}

void Referee::spawn() {
    const int columns = static_cast<int>(RIGHT_WALL - LEFT_WALL) - 3;
    const float x = LEFT_WALL + 2.0f + static_cast<float>(nextRandom() % columns);
    // Things fall faster as the score grows.
    const float speed = 0.3f + static_cast<float>(score) / 400.0f;
    if (nextRandom() % 3 == 0) {
        new Rock(this, tq::Vector(x, 1), speed);
    } else {
        new Gem(tq::Vector(x, 1), speed);
    }
}

// A small linear congruential generator: the same seed, the same game.
std::uint32_t Referee::nextRandom() {
    randomState = randomState * 1664525u + 1013904223u;
    return randomState >> 8;
}

} // namespace catcher
