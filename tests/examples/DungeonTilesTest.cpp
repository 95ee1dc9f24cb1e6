/*
 * Runs the dungeon with and without a tile sheet and checks which code points reach the display,
 * then the glyph-to-tile mapping and the command line on their own. start() sets up backend, grid,
 * sheet and game in that order, and the checks read the cells the null backend kept. The chosen
 * sheet, the backend and the tiles switch belong to the whole process, so TearDown puts them back
 * for the next test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Crawl.h"
#include "Dungeon.h"
#include "DungeonOptions.h"
#include "Hero.h"
#include "Palette.h"
#include "WallJoins.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/NullBackend.h"
#include "engine/types/Charmap.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using dungeon::Crawl;
using dungeon::Spot;
using platform::NullBackend;

// The Dungeon started as main() does with --tiles, on the null display,
// which keeps the code points the window would draw tiles for.
class DungeonTilesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::create_directory_symlink(TQ_DUNGEON_DIR "/sounds", workDir / "sounds");
    }
    void TearDown() override {
        // The game shuts down while it still has a display. Dropping the backend then destroys it,
        // and `shown` must not be used after that.
        GameManager::getInstance().shutDown();
        DisplayManager::getInstance().setTileset("", 1, 1);
        DisplayManager::getInstance().setBackend(nullptr);
        dungeon::useTiles(false);
        EngineTest::TearDown();
    }

    Crawl* start(const std::string& sheet) {
        auto owned = std::make_unique<NullBackend>();
        // The display takes ownership two lines below, so the plain pointer is taken first. It
        // stays good until the backend is replaced.
        shown = owned.get();
        DisplayManager& display = DisplayManager::getInstance();
        display.setBackend(std::move(owned));
        display.setGridSize(dungeon::COLUMNS, dungeon::ROWS);
        // As in main: the sheet is chosen before the game starts its log.
        LogManager::getInstance().shutDown();
        dungeon::askForTiles(sheet);
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(GameManager::getInstance().startUp(), 0);
        dungeon::loadDungeonAssets();
        dungeon::setUpDungeon();
        Crawl* crawl = dungeon::startCrawl(5, "Ada");
        GameManager::getInstance().runFrame();
        return crawl;
    }
    char32_t at(Spot s) const { return shown->getShownCell(s.x, s.y).ch; }
    int sheetLines() const {
        int lines = 0;
        for (const std::string& m : logMessages()) {
            // Leaving out the first letter matches both "Tile sheet" and "tile sheet". A message
            // with both phrases still counts once.
            lines +=
                m.find("ile sheet") != std::string::npos || m.find("no tiles") != std::string::npos
                    ? 1
                    : 0;
        }
        return lines;
    }

    NullBackend* shown = nullptr;
};

// Each case: the sheet asked for, whether the tiles draw, and the log's
// lines about it.
struct SheetCase {
    const char* sheet;
    bool tiles;
    int lines;
};

class DungeonSheetTest : public DungeonTilesTest,
                         public ::testing::WithParamInterface<SheetCase> {};

TEST_P(DungeonSheetTest, TheSheetDrawsTheMapOrTheFontDrawsWithOneLineSaid) {
    const SheetCase& c = GetParam();
    Crawl* crawl = start(c.sheet);
    EXPECT_EQ(dungeon::usingTiles(), c.tiles);
    EXPECT_EQ(sheetLines(), c.lines);
    const Spot hero = crawl->getHero()->getSpot();
    // With tiles the hero is drawn by another code point than '@', the one shownGlyph gives for a
    // cell in sight; the font shows the plain letter.
    EXPECT_EQ(at(hero), c.tiles ? dungeon::shownGlyph('@', false) : U'@');
    // The status line keeps its letters either way.
    EXPECT_EQ(shown->getShownRow(dungeon::ROWS - 1).rfind(" Ada   HP 12/12   Level 1", 0), 0u)
        << shown->getShownRow(dungeon::ROWS - 1);
    // Walls are the same lines: the charmap draws them from tiles.
    int walls = 0;
    for (const Spot w : crawl->getMap().getWalls()) {
        if (crawl->sight().isVisible(w)) {
            ++walls;
            EXPECT_TRUE(at(w) >= 0x2500 && at(w) <= 0x257F) << w.x << "," << w.y;
        }
    }
    // Without a visible wall the loop above would have checked nothing.
    EXPECT_GT(walls, 0);
}

// The real sheet loads without a word in the log. A missing file and a file that does not serve as
// a sheet both fall back to the font and leave one line.
INSTANTIATE_TEST_SUITE_P(
    Sheets, DungeonSheetTest,
    ::testing::Values(SheetCase{TQ_DUNGEON_DIR "/tiles/dungeon-tiles.png", true, 0},
                      SheetCase{"tiles/no-such-sheet.png", false, 1},
                      SheetCase{TQ_DUNGEON_DIR "/tiles/make-tiles", false, 1}));

TEST_F(DungeonTilesTest, EveryGlyphOnTheMapHasATileAndNoLetterHasOne) {
    const Charmap charmap = dungeon::tileCharmap();
    const int tiles = dungeon::TILE_COLUMNS * dungeon::TILE_ROWS;
    dungeon::useTiles(true);
    std::u32string map = U"@g$!>.";
    // Four directions make 16 combinations of joins, so this adds the glyph of each one, the
    // pillar included.
    for (unsigned joins = 0; joins < 16; ++joins) {
        map += dungeon::WallJoins::glyphOf(joins);
    }
    // Each glyph needs a tile both in sight and remembered, and the two must differ, or remembered
    // cells would look the same as lit ones. A result of -1 means no tile.
    for (const char32_t g : map) {
        for (const bool remembered : {false, true}) {
            EXPECT_GE(charmap.tileOf(dungeon::shownGlyph(g, remembered), tiles), 0)
                << "U+" << std::hex << static_cast<unsigned>(g) << (remembered ? " dim" : "");
        }
        EXPECT_NE(charmap.tileOf(dungeon::shownGlyph(g, false), tiles),
                  charmap.tileOf(dungeon::shownGlyph(g, true), tiles))
            << "a tile of its own for what is remembered";
    }
    // Even '@' and '.' have no tile as plain characters. Only what shownGlyph returns does, so the
    // same signs in the status line or the prompt stay text.
    for (const char32_t text : std::u32string(U"@g$!>.AZaz09 :'-")) {
        EXPECT_EQ(charmap.tileOf(text, tiles), -1) << static_cast<char>(text);
    }
    // The switch is global, so it is turned off again, after which a glyph passes through
    // unchanged.
    dungeon::useTiles(false);
    EXPECT_EQ(dungeon::shownGlyph('@', false), U'@');
}

TEST(DungeonOptionsTest, TheCommandLineTakesTilesHelpAndTheRecordingFlags) {
    struct Case {
        std::vector<const char*> args;
        int result;
        bool tiles;
        bool help;
    };
    // --fast is accepted along with --replay but refused without it, and --seed needs a value.
    // When parsing fails, tiles stays false even if --tiles came first.
    const Case cases[] = {{{}, 0, false, false},
                          {{"--tiles"}, 0, true, false},
                          {{"--seed", "5", "--tiles"}, 0, true, false},
                          {{"--tiles", "--replay", "x.replay", "--fast"}, 0, true, false},
                          {{"--help"}, 0, false, true},
                          {{"-h", "--tiles"}, 0, true, true},
                          {{"--tile"}, -1, false, false},
                          {{"--tiles", "--fast"}, -1, false, false},
                          {{"--tiles", "--seed"}, -1, false, false}};
    for (const Case& c : cases) {
        // The program's name takes the first place, as in main's argv, so the options start at
        // index 1.
        std::vector<const char*> argv{"dungeon"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        dungeon::DungeonOptions options;
        std::string error;
        EXPECT_EQ(options.parse(static_cast<int>(argv.size()), argv.data(), error), c.result)
            << argv.size() << " " << error;
        EXPECT_EQ(options.tiles, c.tiles) << argv.size();
        EXPECT_EQ(options.help, c.help) << argv.size();
        // An error text must come with a failure and must be absent on success.
        EXPECT_EQ(error.empty(), c.result == 0) << error;
    }
    EXPECT_NE(dungeon::DungeonOptions::usage("dungeon").find("--tiles"), std::string::npos);
}

} // namespace
} // namespace tq::test
