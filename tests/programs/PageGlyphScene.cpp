// A still scene of what a display must draw beyond ASCII, for
// tests/web/glyphs_web.py to read back from the canvas: accented letters and
// symbols from the font, a row of box-drawing crosses that must join across
// the cells, a shade and blocks, and two tiles of a sheet tinted green on
// blue. Built with GLYPH_SCENE_SHEET and GLYPH_SCENE_FONT naming other
// files (broken ones, say), or GLYPH_SCENE_OWN_COLOURS for the sheet's own
// colours. Q ends it, and so does a minute without it. Natively,
// "--shot FILE" saves the third frame as the window draws it and ends: what
// the page must show.
//
//   row 1   é ♥ · at columns 1-3, A at column 5, then at columns 7-9 a
//           value that is no code point, U+0085 (a control) and U+3000
//           (a space)
//   row 3   ┼ across all 20 columns
//   row 5   ▒ █ ▀ at columns 1-3
//   row 6   tiles 0 and 1 (U+E000, U+E001) at columns 1-2, green on blue

#include <string>
#include <utility>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/types/Charmap.h"
#include "engine/world/Object.h"

#ifndef GLYPH_SCENE_SHEET
#define GLYPH_SCENE_SHEET "glyph_scene/tiles.png"
#endif
#ifdef GLYPH_SCENE_OWN_COLOURS
constexpr tq::TileColouring COLOURING = tq::TileColouring::OWN_COLOURS;
#else
constexpr tq::TileColouring COLOURING = tq::TileColouring::TINTED;
#endif
#ifndef GLYPH_SCENE_FONT
#define GLYPH_SCENE_FONT "glyph_fonts/game-font.ttf"
#endif

namespace {

constexpr int COLUMNS = 20;

class GlyphBoard : public tq::Object {
public:
    explicit GlyphBoard(std::string shot) : shot(std::move(shot)) { setType("GlyphBoard"); }
    int eventHandler(const tq::Event* event) override {
        if (event->getType() == tq::STEP_EVENT) {
            const int step = static_cast<const tq::EventStep*>(event)->getStepCount();
            if (!shot.empty() && step == 3) {
                tq::DisplayManager::getInstance().saveScreenshot(shot);
                tq::GameManager::getInstance().setGameOver();
            }
            if (step > 1800) {
                tq::GameManager::getInstance().setGameOver();
            }
            return 1;
        }
        if (event->getType() == tq::KEYBOARD_EVENT) {
            const auto* key = static_cast<const tq::EventKeyboard*>(event);
            if (key->getKey() == tq::KeyboardKey::Q) {
                tq::GameManager::getInstance().setGameOver();
            }
            return 1;
        }
        return 0;
    }
    int draw() override {
        tq::DisplayManager& display = tq::DisplayManager::getInstance();
        display.drawString(tq::Vector(1, 1), "\xC3\xA9\xE2\x99\xA5\xC2\xB7", tq::WHITE,
                           tq::TextAlign::LEFT);
        display.drawCh(tq::Vector(5, 1), 'A', tq::WHITE);
        display.drawCh(tq::Vector(7, 1), static_cast<char32_t>(0x110000), tq::WHITE);
        display.drawCh(tq::Vector(8, 1), U'\u0085', tq::WHITE);
        display.drawCh(tq::Vector(9, 1), U'\u3000', tq::WHITE);
        for (int column = 0; column < COLUMNS; ++column) {
            display.drawCh(tq::Vector(static_cast<float>(column), 3), U'\u253C', tq::WHITE);
        }
        display.drawString(tq::Vector(1, 5), "\xE2\x96\x92\xE2\x96\x88\xE2\x96\x80", tq::WHITE,
                           tq::TextAlign::LEFT);
        const tq::Rgb green{0, 255, 0};
        const tq::Rgb blue{0, 0, 255};
        display.drawCh(tq::Vector(1, 6), U'\uE000', green, blue);
        display.drawCh(tq::Vector(2, 6), U'\uE001', green, blue);
        return 0;
    }

private:
    std::string shot;
};

} // namespace

int main(int argc, char** argv) {
    const std::string shot = argc == 3 && std::string(argv[1]) == "--shot" ? argv[2] : "";
    tq::DisplayManager& display = tq::DisplayManager::getInstance();
    display.setGridSize(COLUMNS, 8);
    display.setCellSize(16, 32);
    display.setFont(GLYPH_SCENE_FONT);
    display.setTileset(GLYPH_SCENE_SHEET, 2, 1, tq::Charmap::sheetOrder(0xE000), COLOURING);
    tq::GameManager& game = tq::GameManager::getInstance();
    game.startUp();
    if (!display.hasDisplay()) {
        game.shutDown();
        return 1;
    }
    display.setTitle("Glyph scene");
    new GlyphBoard(shot);
    game.run();
    game.shutDown();
    return 0;
}
