#pragma once

#include "Piece.h"

namespace dungeon {

class Crawl;

// A goblin, 'g'. It sleeps until the hero comes within SIGHT steps, then
// takes one step towards the hero at every tick of its timer; a step into
// the hero is a bite. Deeper levels make goblins quicker and tougher.
class Goblin : public Piece {
public:
    static constexpr int SIGHT = 7; // steps along the floor

    Goblin(Crawl* crawl, Spot at, int health, int pace);
    int eventHandler(const tq::Event* event) override;

    // Takes the damage; true when that was the end of it.
    bool wound(int damage);
    int getHealth() const { return health; }
    int getPace() const { return pace; }

private:
    void act();

    Crawl* crawl;
    int health;
    int pace;
    int level; // the crawl's level it was made for
};

} // namespace dungeon
