#include <gtest/gtest.h>

#include "engine/display/Sprite.h"
#include "engine/world/WorldManager.h"
#include "tests/game/GameTest.h"

namespace tq::test {
namespace {

class CatchDisplayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadSprites();
    }
};

TEST_F(CatchDisplayTest, LineNamesSpeciesRarityAndLength) {
    struct Case {
        const char* name;
        const char* sprite;
        int length;
        const char* rarity;
        const char* line;
    };
    const Case cases[] = {
        {"Guppy", "guppy", 7, "Common", "Caught a Guppy (Common) of length 7 inches!"},
        {"Eel", "eel", 12, "Uncommon", "Caught an Eel (Uncommon) of length 12 inches!"},
        {"Yellowfin Tuna", "yellowfin", 80, "Legendary",
         "Caught a Yellowfin Tuna (Legendary) of length 80 inches!"},
        {"Ampersalmon", "ampersalmon", 6, "Common",
         "Caught an Ampersalmon (Common) of length 6 inches!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* shown = new ViewCaught(c.name, c.sprite, c.length, c.rarity);
        EXPECT_EQ(shown->getLine(), c.line);
        EXPECT_EQ(shown->getAnimation().getSprite()->getLabel(), c.sprite);
        EXPECT_EQ(shown->getPosition(), Vector(40.0f, 12.0f));
        EXPECT_EQ(shown->getAltitude(), 4);
        WorldManager::getInstance().markForDelete(shown);
        frame();
    }
}

// Landed in frame F: shown in frames F to F+59; presses count again from F+61.
TEST_F(CatchDisplayTest, ShowsSixtyFramesWhileCastingIsOff) {
    auto* hand = new Reticle;
    Lure* bait = castAndLand(20.0f, 2);
    Fish* f = makeFish(0, 0);
    const EventCollision contact(f, bait, f->getPosition());
    f->eventHandler(&contact);
    frame();
    clickFrame(); // frame F
    ASSERT_EQ(displays().size(), 1u);
    EXPECT_FALSE(hand->getCastEnabled());

    const EventMouse other = move(10.0f);
    for (int k = 1; k <= 59; ++k) {
        frame({&other}); // other events do not shorten the display
        ASSERT_EQ(displays().size(), 1u) << "F+" << k;
    }
    clickFrame(); // F+60: the display goes in this frame's update
    EXPECT_TRUE(displays().empty());
    EXPECT_EQ(hand->getMode(), "reticle");
    EXPECT_TRUE(hand->getCastEnabled());
    clickFrame(); // F+61
    EXPECT_EQ(hand->getMode(), "castbar");
}

// Casting can only be switched off when there is a reticle; without one the
// display still shows, counts down and goes.
TEST_F(CatchDisplayTest, WorksWithoutAReticle) {
    ViewCaught* shown = nullptr;
    EXPECT_NO_THROW(shown = new ViewCaught("Boot", "boot", 9, "Uncommon"));
    const EventMouse press = click();
    EXPECT_EQ(shown->eventHandler(&press), 0);
    EXPECT_EQ(shown->getCountdown(), 60);
    frames(59);
    EXPECT_EQ(displays().size(), 1u);
    frame();
    EXPECT_TRUE(displays().empty());
    // A display still up at shutdown is deleted after the reticle.
    new Reticle;
    new ViewCaught("Boot", "boot", 9, "Uncommon");
}

TEST_F(CatchDisplayTest, MissingSpeciesSpriteShowsTheLineOnly) {
    auto* shown = new ViewCaught("Guppy", "no-such-sprite", 7, "Common");
    EXPECT_EQ(shown->getAnimation().getSprite(), nullptr);
    EXPECT_GE(findLog("Object: Failed to set sprite, could not find 'no-such-sprite'."), 0);
    EXPECT_EQ(shown->draw(), 0);
    frames(60);
    EXPECT_TRUE(displays().empty());
}

} // namespace
} // namespace tq::test
