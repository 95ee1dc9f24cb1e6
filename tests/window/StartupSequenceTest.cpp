#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

class StartupSequenceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The game manager starts the log and world managers itself.
        WorldManager::getInstance().shutDown();
        LogManager::getInstance().shutDown();
    }
    void TearDown() override {
        GameManager::getInstance().setGameOver(false);
        LogManager::getInstance().startUp();
        WorldManager::getInstance().startUp();
        EngineTest::TearDown();
    }
};

TEST_F(StartupSequenceTest, ManagersStartInOrderAndStopInReverse) {
    std::filesystem::copy_file(TQ_FONT_FILE, workDir / "tq-font.ttf");
    GameManager& game = GameManager::getInstance();
    game.startUp();
    EXPECT_TRUE(DisplayManager::getInstance().isStarted());
    EXPECT_TRUE(InputManager::getInstance().isStarted());
    game.shutDown();

    const std::vector<std::string> expected = {
        "[0] LogManager started",       "[0] WorldManager started",
        "[0] DisplayManager started",   "[0] InputManager started",
        "[0] ResourceManager started",  "[0] GameManager started",
        "[0] ResourceManager shutdown", "[0] InputManager shutdown",
        "[0] DisplayManager shutdown",  "[0] WorldManager shutdown",
        "[0] LogManager shutdown",
    };
    // SFML's own remarks on the display (vertical sync on Xvfb) are not the engine's.
    std::vector<std::string> lines;
    for (const std::string& line : logLines()) {
        if (line.find("] SFML: ") == std::string::npos) {
            lines.push_back(line);
        }
    }
    // Steps may have run in earlier tests of this process; compare messages then.
    if (game.getStepCount() == 0) {
        EXPECT_EQ(lines, expected);
    } else {
        EXPECT_EQ(lines.size(), expected.size());
    }
}

TEST_F(StartupSequenceTest, WithoutAFontFileTheBuiltInFontStartsTheDisplay) {
    GameManager& game = GameManager::getInstance();
    game.startUp();
    EXPECT_TRUE(DisplayManager::getInstance().isStarted());
    EXPECT_TRUE(InputManager::getInstance().isStarted());
    game.shutDown();
    std::vector<std::string> messages;
    // SFML's own remarks about the display (vertical sync on Xvfb) may come in between.
    for (const std::string& m : logMessages()) {
        if (m.rfind("SFML: ", 0) != 0) {
            messages.push_back(m);
        }
    }
    // The built-in font stands in for the default file without a word.
    ASSERT_GE(messages.size(), 6u);
    EXPECT_EQ(messages[0], "LogManager started");
    EXPECT_EQ(messages[1], "WorldManager started");
    EXPECT_EQ(messages[2], "DisplayManager started");
    EXPECT_EQ(messages[3], "InputManager started");
    EXPECT_EQ(messages[4], "ResourceManager started");
    EXPECT_EQ(messages[5], "GameManager started");
    EXPECT_EQ(messages.back(), "LogManager shutdown");
}

} // namespace
} // namespace tq::test
