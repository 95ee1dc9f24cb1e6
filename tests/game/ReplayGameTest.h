#pragma once

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/replay/Replay.h"
#include "engine/replay/ReplayOptions.h"
#include "game/Fish.h"
#include "game/GameSetup.h"
#include "tests/game/GameTest.h"

namespace tq::test {

// The game played from a recording: its assets in place and its own random
// generator (rand(), seeded by the replay); everything put back after.
class ReplayGameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        provideAssets();
        Fish::setRandomSource(nullptr);
    }
    void TearDown() override {
        GameManager::getInstance().shutDown();
        Replay::reset();
        DisplayManager::getInstance().setBackend(nullptr);
        GameTest::TearDown();
    }

    // The fishing game as main() runs it with these options (a replay, say):
    // finish()'s status.
    int playAsMain(const ReplayOptions& options) {
        EXPECT_EQ(Replay::install(options, "fishing"), 0);
        GameManager& game = GameManager::getInstance();
        game.setGameOver(false);
        game.startUp();
        LogManager::getInstance().setFlush(true);
        setUpGame();
        game.run();
        game.shutDown();
        return Replay::finish();
    }
};

} // namespace tq::test
