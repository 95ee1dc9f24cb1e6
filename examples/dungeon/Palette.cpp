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

// The sheet's tiles, by index: the things in sight, a pillar, and the walls'
// lines; the dimmed ones lie DIMMED tiles further on.
constexpr int DIMMED = 24;
constexpr char32_t PRIVATE = 0xE000;
struct TileOf {
    char32_t glyph;
    int tile;
};
constexpr TileOf TILES[] = {{'@', 0},     {'g', 1},     {'$', 2},     {'!', 3},     {'>', 4},
                            {'.', 5},     {0x25A0, 6},  {0x2500, 8},  {0x2502, 9},  {0x250C, 10},
                            {0x2510, 11}, {0x2514, 12}, {0x2518, 13}, {0x251C, 14}, {0x2524, 15},
                            {0x252C, 16}, {0x2534, 17}, {0x253C, 18}};
// From this tile on, a tile in sight shows its glyph's own code point,
// one that text never uses.
constexpr int OWN_GLYPHS_FROM = 6;

bool tiles = false;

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

int tileIndexOf(char32_t glyph) {
    for (const TileOf& t : TILES) {
        if (t.glyph == glyph) {
            return t.tile;
        }
    }
    return -1;
}

void draw(tq::Vector where, char32_t glyph, Ink ink) {
    const Colours c = coloursOf(ink);
    tq::DisplayManager::getInstance().drawCh(where, glyph, c.foreground, c.background);
}

} // namespace

tq::Charmap tileCharmap() {
    tq::Charmap charmap;
    for (const TileOf& t : TILES) {
        charmap.map(t.tile < OWN_GLYPHS_FROM ? PRIVATE + static_cast<char32_t>(t.tile) : t.glyph,
                    t.tile);
        charmap.map(PRIVATE + static_cast<char32_t>(DIMMED + t.tile), DIMMED + t.tile);
    }
    return charmap;
}

void useTiles(bool on) { tiles = on; }

bool usingTiles() { return tiles; }

char32_t shownGlyph(char32_t glyph, bool remembered) {
    const int tile = tiles ? tileIndexOf(glyph) : -1;
    if (tile < 0) {
        return glyph;
    }
    if (remembered) {
        return PRIVATE + static_cast<char32_t>(DIMMED + tile);
    }
    return tile < OWN_GLYPHS_FROM ? PRIVATE + static_cast<char32_t>(tile) : glyph;
}

void paint(tq::Vector where, char32_t glyph, Ink ink) {
    draw(where, shownGlyph(glyph, false), ink);
}

void paintRemembered(tq::Vector where, char32_t glyph, Ink ink) {
    // Half the light: still told apart, plainly out of view.
    const auto dim = [](tq::Rgb c) {
        return tq::Rgb{static_cast<std::uint8_t>(c.r / 2), static_cast<std::uint8_t>(c.g / 2),
                       static_cast<std::uint8_t>(c.b / 2)};
    };
    const Colours c = coloursOf(ink);
    tq::DisplayManager::getInstance().drawCh(where, shownGlyph(glyph, true), dim(c.foreground),
                                             dim(c.background));
}

void paintText(tq::Vector where, const std::string& text, Ink ink) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        draw(tq::Vector(where.x + static_cast<float>(i), where.y),
             static_cast<char32_t>(static_cast<unsigned char>(text[i])), ink);
    }
}

void paintCentred(tq::Vector where, const std::string& text, Ink ink) {
    const int half = static_cast<int>(text.size()) / 2;
    paintText(tq::Vector(where.x - static_cast<float>(half), where.y), text, ink);
}

} // namespace dungeon
