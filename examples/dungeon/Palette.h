#pragma once

#include <string>

#include "engine/types/Vector.h"

namespace dungeon {

// What a cell shows; each has its colours in one table.
enum class Ink { ROCK, FLOOR, HERO, GOBLIN, GOLD, POTION, STAIRS, TEXT, STATUS, ALERT };

// Draws one glyph in its ink at a world position.
void paint(tq::Vector where, char32_t glyph, Ink ink);
// The same, dimmed: something seen before and out of sight now.
void paintRemembered(tq::Vector where, char32_t glyph, Ink ink);
// Draws the text from the position rightwards (drawString centres).
void paintText(tq::Vector where, const std::string& text, Ink ink);
// Draws the text centred on the position, as DisplayManager::drawString does.
void paintCentred(tq::Vector where, const std::string& text, Ink ink);

} // namespace dungeon
