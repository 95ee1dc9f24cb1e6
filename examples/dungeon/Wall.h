#pragma once

#include "Piece.h"

namespace dungeon {

// A wall cell of a crawl's level, drawn as lines that join the walls beside
// it the hero has seen (WallJoins): the glyph grows as more of the level is
// seen.
class Wall : public Piece {
public:
    Wall(Crawl* crawl, Spot at);
    char32_t getGlyph() const override;
};

} // namespace dungeon
