#pragma once

#include "Piece.h"

namespace dungeon {

class Crawl;

// The player, '@'. Each press of an arrow key (or of h, j, k, l) moves it
// one cell; walls refuse the move, a goblin in the way is attacked, and
// whatever lies in the new cell is picked up.
class Hero : public Piece {
public:
    Hero(Crawl* crawl, Spot at);
    int eventHandler(const tq::Event* event) override;

private:
    Crawl* crawl;
};

} // namespace dungeon
