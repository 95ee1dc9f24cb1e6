#pragma once

#include <string>

#include "engine/types/Charmap.h"
#include "engine/types/Vector.h"

namespace dungeon {

// What a cell shows; each has its colours in one table.
enum class Ink { ROCK, FLOOR, HERO, GOBLIN, GOLD, POTION, STAIRS, TEXT, STATUS, ALERT };

// The tile sheet --tiles draws from: full-colour tiles of 20 x 20 pixels,
// the things and walls in sight, then the same dimmed for what is
// remembered (tiles/make-tiles draws it).
inline constexpr const char* TILE_SHEET = "tiles/dungeon-tiles.png";
inline constexpr int TILE_COLUMNS = 8;
inline constexpr int TILE_ROWS = 6;

// Which tile shows what. Text never uses the code points it maps: the
// things on the map ('@', 'g', ...) are drawn as private-use code points
// while tiles are on, so the status line keeps its letters, and the dimmed
// tiles have code points of their own.
tq::Charmap tileCharmap();
// While on, paint() and paintRemembered() draw the map's glyphs as the
// tiles' code points; text is drawn as it is. Off unless turned on.
void useTiles(bool on);
bool usingTiles();
// The code point paint() and paintRemembered() send for a glyph.
char32_t shownGlyph(char32_t glyph, bool remembered);

// Draws one glyph in its ink at a world position.
void paint(tq::Vector where, char32_t glyph, Ink ink);
// The same, dimmed: something seen before and out of sight now.
void paintRemembered(tq::Vector where, char32_t glyph, Ink ink);
// Draws the text from the position rightwards (drawString centres), each
// byte a cell (Latin-1).
void paintText(tq::Vector where, const std::string& text, Ink ink);
// Draws the text centred on the position, as DisplayManager::drawString does.
void paintCentred(tq::Vector where, const std::string& text, Ink ink);

} // namespace dungeon
