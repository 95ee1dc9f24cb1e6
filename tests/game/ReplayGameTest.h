#pragma once

#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/replay/Replay.h"
#include "game/Fish.h"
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
};

} // namespace tq::test
