#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

} // namespace
} // namespace tq::test
