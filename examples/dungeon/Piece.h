#pragma once

#include <string>

#include "DungeonMap.h"
#include "Palette.h"
#include "engine/world/Object.h"

namespace dungeon {

class Crawl;

// Anything in the dungeon that stands in one cell and shows one glyph:
// walls, gold, potions, stairs, goblins and the hero. Its box is exactly
// its cell; with the world's grid collisions on, neighbours only touch, so
// they never collide. A piece of a crawl shows only where the hero sees it,
// or, dimmed, where the hero has seen it if it is something that stays put;
// one without a crawl always shows.
class Piece : public tq::Object {
public:
    // Altitudes: the floor lies below everything, things on it below whoever
    // walks over them.
    static constexpr int FLOOR_ALTITUDE = 0;
    static constexpr int ITEM_ALTITUDE = 1;
    static constexpr int WALKER_ALTITUDE = 3;

    Piece(const std::string& type, char32_t glyph, Ink ink, Spot at, tq::Solidness solidness,
          int altitude = ITEM_ALTITUDE, Crawl* crawl = nullptr);
    int draw() override;

    Spot getSpot() const;
    // What it shows now (a wall's depends on its neighbours).
    virtual char32_t getGlyph() const { return glyph; }

protected:
    Crawl* crawl;
    // Drawn dimmed where seen before; what moves is shown only in sight.
    bool remembered = true;

private:
    char32_t glyph;
    Ink ink;
};

} // namespace dungeon
