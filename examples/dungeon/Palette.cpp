#include "Palette.h"

#include "engine/display/DisplayManager.h"
#include "engine/types/Rgb.h"

namespace dungeon {

namespace {

struct Colours {
    tq::Rgb foreground;
    tq::Rgb background;
};

// Lit floor and stone have a background of their own; whatever stands on
// the floor keeps the floor's. Every foreground is nearest to the named
// colour it stands for, so an 8-colour terminal still tells them apart.
constexpr tq::Rgb LIT_FLOOR{34, 30, 26};
constexpr tq::Rgb STONE{58, 52, 48};
constexpr tq::Rgb NIGHT{0, 0, 0};
constexpr tq::Rgb BAR{24, 28, 56};

Colours coloursOf(Ink ink) {
    switch (ink) {
    case Ink::ROCK: return {tq::Rgb{160, 150, 140}, STONE};
    case Ink::FLOOR: return {tq::Rgb{140, 140, 130}, LIT_FLOOR};
    case Ink::HERO: return {tq::Rgb{255, 255, 255}, LIT_FLOOR};
    case Ink::GOBLIN: return {tq::Rgb{90, 220, 70}, LIT_FLOOR};
    case Ink::GOLD: return {tq::Rgb{255, 210, 60}, LIT_FLOOR};
    case Ink::POTION: return {tq::Rgb{230, 90, 230}, LIT_FLOOR};
    case Ink::STAIRS: return {tq::Rgb{120, 220, 255}, LIT_FLOOR};
    case Ink::TEXT: return {tq::Rgb{230, 230, 230}, NIGHT};
    case Ink::STATUS: return {tq::Rgb{255, 220, 120}, BAR};
    case Ink::ALERT: return {tq::Rgb{255, 80, 60}, NIGHT};
    }
    return {tq::Rgb{255, 255, 255}, NIGHT};
}

} // namespace

void paint(tq::Vector where, char32_t glyph, Ink ink) {
    const Colours c = coloursOf(ink);
    tq::DisplayManager::getInstance().drawCh(where, glyph, c.foreground, c.background);
}

void paintRemembered(tq::Vector where, char32_t glyph, Ink ink) {
    // Half the light: still told apart, plainly out of view.
    const auto dim = [](tq::Rgb c) {
        return tq::Rgb{static_cast<std::uint8_t>(c.r / 2), static_cast<std::uint8_t>(c.g / 2),
                       static_cast<std::uint8_t>(c.b / 2)};
    };
    const Colours c = coloursOf(ink);
    tq::DisplayManager::getInstance().drawCh(where, glyph, dim(c.foreground), dim(c.background));
}

void paintText(tq::Vector where, const std::string& text, Ink ink) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        paint(tq::Vector(where.x + static_cast<float>(i), where.y),
              static_cast<char32_t>(static_cast<unsigned char>(text[i])), ink);
    }
}

void paintCentred(tq::Vector where, const std::string& text, Ink ink) {
    const int half = static_cast<int>(text.size()) / 2;
    paintText(tq::Vector(where.x - static_cast<float>(half), where.y), text, ink);
}

} // namespace dungeon
