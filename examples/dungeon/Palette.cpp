#include "Palette.h"

#include "engine/display/Color.h"
#include "engine/display/DisplayManager.h"

namespace dungeon {

namespace {

tq::Color colourOf(Ink ink) {
    switch (ink) {
    case Ink::ROCK: return tq::BLUE;
    case Ink::FLOOR: return tq::WHITE;
    case Ink::HERO: return tq::WHITE;
    case Ink::GOBLIN: return tq::GREEN;
    case Ink::GOLD: return tq::YELLOW;
    case Ink::POTION: return tq::MAGENTA;
    case Ink::STAIRS: return tq::CYAN;
    case Ink::TEXT: return tq::WHITE;
    case Ink::STATUS: return tq::YELLOW;
    case Ink::ALERT: return tq::RED;
    }
    return tq::WHITE;
}

} // namespace

void paint(tq::Vector where, char glyph, Ink ink) {
    tq::DisplayManager::getInstance().drawCh(where, glyph, colourOf(ink));
}

void paintText(tq::Vector where, const std::string& text, Ink ink) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        paint(tq::Vector(where.x + static_cast<float>(i), where.y), text[i], ink);
    }
}

void paintCentred(tq::Vector where, const std::string& text, Ink ink) {
    const int half = static_cast<int>(text.size()) / 2;
    paintText(tq::Vector(where.x - static_cast<float>(half), where.y), text, ink);
}

} // namespace dungeon
