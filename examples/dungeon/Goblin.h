#pragma once

#include "Piece.h"

namespace dungeon {

class Crawl;

// A goblin, 'g'. It sleeps until it sees the hero (which is when the hero
// sees it), then at every tick of its timer takes one step down the crawl's
// chase map, the shortest way to the hero, and never gives up; a step into
// the hero is a bite. Deeper levels make goblins quicker and tougher. Out of
// the hero's sight it is not shown.
class Goblin : public Piece {
public:
    Goblin(Crawl* crawl, Spot at, int health, int pace);
    int eventHandler(const tq::Event* event) override;

    // Takes the damage; true when that was the end of it.
    bool wound(int damage);
    int getHealth() const { return health; }
    int getPace() const { return pace; }
    bool isAwake() const { return awake; }

private:
    void act();

    int health;
    int pace;
    int level; // the crawl's level it was made for
    bool awake = false;
};

} // namespace dungeon
