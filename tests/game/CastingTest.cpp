#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/GameManager.h"
#include "engine/world/WorldManager.h"
#include "tests/game/GameTest.h"

namespace tq::test {
namespace {

class CastingTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadSprites(); // no sounds: every effect lookup shows in the log
        hand = new Reticle;
    }
    Reticle* hand = nullptr;
};

TEST_F(CastingTest, StrengthFoldsFromTheCastBarAndSetsTheLandingRow) {
    struct Case {
        int barFrame;
        int strength;
        float targetY;
    };
    const Case cases[] = {{0, 0, 23.0f},
                          {1, 1, 20.0f},
                          {2, 2, 17.0f},
                          {3, 3, 14.0f},
                          {4, 4, 11.0f},
                          {5, 3, 14.0f},
                          {6, 2, 17.0f},
                          {7, 1, 20.0f},
                          // A longer cast bar than the game's never leaves 0..4.
                          {8, 0, 23.0f},
                          {10, 0, 23.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barFrame);
        const int reels = countLog("ResourceManager: Sound 'reel' not found.");
        const int splashes = countLog("ResourceManager: Sound 'splash' not found.");
        clickFrame(30.0f);
        ASSERT_EQ(hand->getMode(), "castbar");
        hand->getAnimation().setIndex(c.barFrame);
        hand->getAnimation().setSlowdownCount(-1);
        clickFrame(55.0f); // the cast bar holds still: the cast starts where aiming ended
        hand->getAnimation().setSlowdownCount(0);

        Lure* l = lure();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(hand->getMode(), "reticle");
        EXPECT_EQ(l->getPosition(), Vector(30.0f, 22.0f));
        EXPECT_EQ(l->getTargetY(), c.targetY);
        char line[64];
        std::snprintf(line, sizeof line, "Cast strength: %d", c.strength);
        EXPECT_GE(findLog(line), 0);
        std::snprintf(line, sizeof line, "Lure target y: %f", static_cast<double>(c.targetY));
        EXPECT_GE(findLog(line), 0);
        EXPECT_EQ(countLog("ResourceManager: Sound 'reel' not found."), reels + 1);

        EXPECT_EQ(l->isFlying(), c.strength > 0); // strength 0 never shows '|'
        int steps = 0;
        while (l->getSolidness() == INTANGIBLE && steps < 20) {
            frame();
            ++steps;
        }
        EXPECT_EQ(steps, 3 * c.strength + 1);
        EXPECT_EQ(l->getPosition().y, 22.0f - 3.0f * static_cast<float>(c.strength));
        frames(10);
        EXPECT_EQ(l->getPosition().y, 22.0f - 3.0f * static_cast<float>(c.strength));
        EXPECT_EQ(countLog("ResourceManager: Sound 'splash' not found."), splashes + 1);

        clickFrame(30.0f); // reel in
        EXPECT_EQ(lure(), nullptr);
        EXPECT_EQ(hand->getLure(), nullptr);
    }
}

TEST_F(CastingTest, FollowsTheMouseOnTheShoreRowOnlyWhileAiming) {
    EXPECT_EQ(hand->getPosition(), Vector(40.0f, 22.0f)) << "on the shore before the mouse moves";
    const EventMouse to12 = move(12.5f, 3.0f);
    frame({&to12});
    EXPECT_EQ(hand->getPosition(), Vector(12.5f, 22.0f));

    clickFrame(12.5f);
    const EventMouse to60 = move(60.0f, 9.0f);
    frame({&to60});
    EXPECT_EQ(hand->getPosition(), Vector(12.5f, 22.0f)); // charging holds still

    clickFrame(60.0f);
    ASSERT_NE(lure(), nullptr);
    EXPECT_EQ(lure()->getPosition().x, 12.5f);
    frame({&to60});
    EXPECT_EQ(hand->getPosition(), Vector(60.0f, 22.0f)); // lure out: follows again
}

TEST_F(CastingTest, APressWhileTheLureFliesReelsItIn) {
    clickFrame();
    hand->getAnimation().setIndex(4);
    clickFrame();
    frame();
    ASSERT_TRUE(lure()->isFlying());
    clickFrame();
    EXPECT_EQ(lure(), nullptr);
    EXPECT_EQ(hand->getMode(), "reticle");
}

TEST_F(CastingTest, DisabledPressesDoNothingButTheReticleStillFollows) {
    hand->setCastEnabled(false);
    clickFrame(20.0f);
    EXPECT_EQ(hand->getMode(), "reticle");
    EXPECT_EQ(hand->getPosition(), Vector(20.0f, 22.0f));
    EXPECT_EQ(lure(), nullptr);
}

TEST_F(CastingTest, QQuitsInEveryStateAndOtherKeysDoNothing) {
    const EventKeyboard p = key(KeyboardKey::P);
    const EventKeyboard qUp = key(KeyboardKey::Q, KeyboardAction::RELEASED);
    for (int presses = 0; presses < 3; ++presses) {
        SCOPED_TRACE(presses); // aiming, charging, lure out
        GameManager::getInstance().setGameOver(false);
        EXPECT_EQ(hand->eventHandler(&p), 1);
        EXPECT_FALSE(GameManager::getInstance().getGameOver());
        EXPECT_EQ(hand->eventHandler(&qUp), 1);
        EXPECT_TRUE(GameManager::getInstance().getGameOver());
        clickFrame();
    }
    const EventStep step(1);
    EXPECT_EQ(hand->eventHandler(&step), 0);
}

} // namespace
} // namespace tq::test
