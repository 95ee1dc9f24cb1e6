#pragma once

#include "Piece.h"

namespace dungeon {

class Crawl;

// The player, '@'. Each press of an arrow key (or h, j, k, l, or the
// keypad's 4, 6, 8, 2) moves it one cell; walls refuse the move, a goblin in
// the way is attacked, and whatever lies in the new cell is picked up. Held,
// a key repeats, so the hero walks on.
class Hero : public Piece {
public:
    Hero(Crawl* crawl, Spot at);
    int eventHandler(const tq::Event* event) override;
};

} // namespace dungeon
