#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/WindowedProgram.h"

// Set by the build when the examples are built.
#ifndef TQ_DUNGEON_BIN
#define TQ_DUNGEON_BIN ""
#endif

namespace tq::test {
namespace {

namespace fs = std::filesystem;

class DungeonE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs a display (run under scripts/with-display)";
        }
        if (std::string(TQ_DUNGEON_BIN).empty()) {
            GTEST_SKIP() << "the examples are not built";
        }
        ASSERT_TRUE(fs::exists(TQ_DUNGEON_BIN));
    }
};

// The Dungeon as a player starts it, from a folder of its own: a name typed
// at the prompt, a step, and Q.
TEST_F(DungeonE2ETest, ANameTypedInTheWindowStartsTheCrawlAndQQuits) {
    WindowedProgram game("tesselink-dungeon-");
    game.title = "The Dungeon";
    ASSERT_TRUE(
        game.start(TQ_DUNGEON_BIN, {"--seed", "5"}, {{"ALSOFT_DRIVERS", std::string("null")}}))
        << game.errors();
    ASSERT_TRUE(game.waitForLog("GameManager started")) << game.log();
    // Its own grid of square cells: 64 x 24 cells of 20 x 20 pixels.
    EXPECT_NE(shell("xdotool getwindowgeometry " + game.window).find("Geometry: 1280x480"),
              std::string::npos);
    for (const char* key : {"shift+a", "d", "a", "Return"}) {
        game.key(key);
    }
    ASSERT_TRUE(game.waitForLog("Crawl: Ada enters level 1")) << game.log();
    game.key("Right");
    game.key("q");
    ASSERT_EQ(game.waitForExit(), 0);

    const std::string log = game.log();
    const std::string folder = fs::path(TQ_DUNGEON_BIN).parent_path().string();
    EXPECT_NE(log.find("Sound: Loaded '" + folder + "/sounds/gold.wav'"), std::string::npos);
    EXPECT_EQ(log.find("WorldManager: Inserted"), std::string::npos) << "a quiet log";
    EXPECT_NE(game.lastLogLine().find("] LogManager shutdown"), std::string::npos);
}

// The hero's tunic, a colour only the tile sheet draws (tiles/make-tiles).
int tunicPixels(const fs::path& png) {
    return std::atoi(shell("convert '" + png.string() +
                           "' -fill black +opaque '#3C64E6' -fill white -opaque '#3C64E6'"
                           " -format '%[fx:round(mean*w*h)]' info: 2>/dev/null")
                         .c_str());
}

// With --tiles the window draws the map from the Dungeon's own sheet (staged
// next to the program), and says nothing about it; without, the font draws.
TEST_F(DungeonE2ETest, TilesDrawTheMapFromTheSheetInTheWindow) {
    for (const bool tiles : {true, false}) {
        WindowedProgram game("tesselink-dungeon-tiles-");
        game.title = "The Dungeon";
        std::vector<std::string> args{"--seed", "5"};
        if (tiles) {
            args.push_back("--tiles");
        }
        ASSERT_TRUE(game.start(TQ_DUNGEON_BIN, args, {{"ALSOFT_DRIVERS", std::string("null")}}))
            << game.errors();
        ASSERT_TRUE(game.waitForLog("GameManager started")) << game.log();
        EXPECT_NE(shell("xdotool getwindowgeometry " + game.window).find("Geometry: 1280x480"),
                  std::string::npos)
            << "the tiles are the cell's size";
        for (const char* key : {"shift+a", "d", "a", "Return"}) {
            game.key(key);
        }
        ASSERT_TRUE(game.waitForLog("Crawl: Ada enters level 1")) << game.log();
        int tunic = 0;
        WindowedProgram::waitUntil([&] {
            tunic = tunicPixels(game.screenshot("crawl"));
            return tiles ? tunic > 0 : true;
        });
        EXPECT_EQ(tunic > 0, tiles) << tunic << " tunic pixels";
        game.key("q");
        ASSERT_EQ(game.waitForExit(), 0);
        EXPECT_EQ(game.log().find("Dungeon:"), std::string::npos) << game.log();
        EXPECT_EQ(game.log().find("ile sheet"), std::string::npos) << game.log();
    }
}

} // namespace
} // namespace tq::test
