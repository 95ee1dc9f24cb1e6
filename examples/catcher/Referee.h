#pragma once

#include <cstdint>

#include "engine/world/Object.h"

namespace tq {
class ViewObject;
}

namespace catcher {

class Ship;

// The rules of one round: keeps score and lives on screen, drops gems and
// rocks, ends the round when the lives run out, and handles R (play again)
// and Q (quit). Invisible until the game is over, when it draws the banner.
class Referee : public tq::Object {
public:
    static constexpr int LIVES = 3;
    static constexpr int GEM_POINTS = 10;
    static constexpr int DODGE_POINTS = 1;
    static constexpr int SPAWN_EVERY = 12; // frames between two falling things
    // The playfield between the walls.
    static constexpr float LEFT_WALL = 20.0f;
    static constexpr float RIGHT_WALL = 58.0f;

    // Creates the round's walls, ship and displays. The seed makes the
    // falling pattern repeatable.
    explicit Referee(std::uint32_t seed);

    int eventHandler(const tq::Event* event) override;
    int draw() override;

    void gemCaught(tq::Object* gem);
    void shipHit(tq::Object* rock);
    void rockDodged();

    int getScore() const { return score; }
    int getLives() const { return lives; }
    bool isOver() const { return over; }
    // Drops nothing more while off (tests place things by hand).
    void setSpawning(bool on) { spawning = on; }

private:
    void spawn();
    std::uint32_t nextRandom();

    std::uint32_t seed;
    std::uint32_t randomState;
    int score = 0;
    int lives = LIVES;
    bool over = false;
    bool spawning = true;
    int frames = 0;
    Ship* ship;
    tq::ViewObject* scoreView;
    tq::ViewObject* livesView;
};

} // namespace catcher
