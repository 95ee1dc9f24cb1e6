// Gem Catcher's tests as a game outside the tree writes them, on the
// installed fixture tq::GameTest; docs/getting-started.md shows this file.
#include <gtest/gtest.h>

#include <filesystem>

#include "Catcher.h"
#include "engine/testing/GameTest.h"
#include "engine/world/Object.h"
#include "engine/world/WorldManager.h"

namespace {

class CatcherGameTest : public tq::GameTest {
protected:
    void SetUp() override {
        tq::GameTest::SetUp();
        // A game outside the tree stages its assets next to its tests
        // instead: tesselink_stage_assets(catcher_tests sprites sounds).
        std::filesystem::create_directory_symlink(TQ_CATCHER_DIR "/sprites", workDir() / "sprites");
        std::filesystem::create_directory_symlink(TQ_CATCHER_DIR "/sounds", workDir() / "sounds");
        ASSERT_EQ(catcher::loadCatcherAssets(), 0);
        catcher::startCatcher(7);
    }
    static tq::Object* ship() {
        return *tq::WorldManager::getInstance().objectsOfType("Ship").begin();
    }
};

TEST_F(CatcherGameTest, TheShipSteersAndQQuits) {
    runFrames(1);
    EXPECT_TRUE(screenShows(" Score 0 "));
    EXPECT_EQ(rowText(22).substr(37, 5), "<=o=>");
    EXPECT_EQ(colorAt(39, 22), tq::CYAN);

    // Input comes after the step event that sets the ship's velocity: a key
    // pressed in a frame moves the ship from the next frame on.
    pressKey(tq::KeyboardKey::RIGHT);
    runFrames(5);
    EXPECT_EQ(ship()->getPosition(), tq::Vector(43, 22));
    releaseKey(tq::KeyboardKey::RIGHT);
    runFrames(2);
    EXPECT_EQ(ship()->getPosition(), tq::Vector(44, 22));

    tapKey(tq::KeyboardKey::Q);
    EXPECT_EQ(runFrames(10), 1); // the game ends in the first
    EXPECT_EQ(countLog("LogManager shutdown"), 0);
}

// F12 saves the frame on screen when it is pressed, named in the log.
TEST_F(CatcherGameTest, F12SavesTheScreen) {
    runFrames(2);
    const tq::platform::PixelImage shown = screenPixels();
    tapKey(tq::KeyboardKey::F12);
    runFrames(1);
    const std::vector<std::filesystem::path> saved = savedScreenshots();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(picturesMatch(shown, saved[0].string()));
}

} // namespace
