#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/display/Sprite.h"
#include "engine/world/WorldManager.h"
#include "game/GameSetup.h"
#include "tests/game/GameTest.h"

namespace tq::test {
namespace {

const char* const BITE = "Fish::hit() - There's a bite!";

class FishBehaviourTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadSprites();
    }

    static bool alive(const Fish* f) {
        const std::vector<Fish*> now = fish();
        return std::find(now.begin(), now.end(), f) != now.end();
    }

    static std::string lureSprite(const Lure* l) {
        const Sprite* s = l->getAnimation().getSprite();
        return s == nullptr ? "" : s->getLabel();
    }

    // A reticle, a lure landed on row 16 at column 20, and a Guppy that hops
    // from (16, 16) onto it in the next frame: that frame is the bite frame.
    Fish* biteInNextFrame() {
        new Reticle;
        castAndLand(20.0f, 2);
        Fish* f = makeFish(0, 0);
        f->setPosition(Vector(16.0f, 16.0f));
        feed({0});
        return f;
    }

    static void touchLure(Fish* f, Lure* l) {
        const EventCollision contact(f, l, f->getPosition());
        f->eventHandler(&contact);
    }
};

TEST_F(FishBehaviourTest, EdgeRowsRefuseMovesOffTheWater) {
    struct Case {
        int rowRoll;
        int k;
        Vector after;
    };
    const Case cases[] = {
        {0, 3, Vector(-6, 9)},   {0, 2, Vector(-4, 10)},  {0, 0, Vector(-2, 9)},
        {0, 1, Vector(-6, 9)},   {11, 2, Vector(-6, 20)}, {11, 3, Vector(-4, 19)},
        {11, 0, Vector(-2, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rowRoll) + " k=" + std::to_string(c.k));
        Fish* f = makeFish(0, 0, c.rowRoll);
        feed({c.k + 4 * 1000}); // the decision takes the roll modulo 4
        const int before = rollsTaken();
        frame();
        EXPECT_EQ(f->getPosition(), c.after);
        // A refused move still counts as a decision: the fish rests 20 steps.
        EXPECT_EQ(f->getMoveTimer(), 20);
        frames(20);
        EXPECT_EQ(rollsTaken() - before, 1);
        frame();
        EXPECT_EQ(rollsTaken() - before, 2);
        WorldManager::getInstance().markForDelete(f);
        frame();
    }
}

TEST_F(FishBehaviourTest, BitesOnlyByHoppingOntoALandedLure) {
    // A flying lure is passed through.
    Fish* f = makeFish(0, 0);
    f->setPosition(Vector(16.0f, 16.0f));
    auto* flying = new Lure(Vector(20.0f, 17.0f), -100.0f);
    feed({0});
    frame();
    ASSERT_EQ(f->getPosition(), flying->getPosition());
    EXPECT_EQ(countLog(BITE), 0);
    EXPECT_EQ(f->getBiteTimer(), 0);
    WorldManager::getInstance().markForDelete(flying);
    WorldManager::getInstance().markForDelete(f);
    frame();

    // A lure landing on a resting fish causes no bite either.
    Fish* resting = makeFish(0, 0);
    resting->setPosition(Vector(20.0f, 16.0f));
    new Reticle;
    castAndLand(20.0f, 2);
    frames(3);
    EXPECT_EQ(countLog(BITE), 0);
    WorldManager::getInstance().markForDelete(resting);
    frame();

    // The hop that ends on the landed lure is a bite.
    Fish* biter = makeFish(0, 0);
    biter->setPosition(Vector(16.0f, 16.0f));
    feed({0});
    frame();
    EXPECT_EQ(biter->getPosition(), Vector(20.0f, 16.0f));
    EXPECT_EQ(countLog(BITE), 1);
    EXPECT_EQ(biter->getBiteTimer(), 30);
    EXPECT_EQ(lureSprite(lure()), "lure-hit");
}

class BiteWindowTest : public FishBehaviourTest, public ::testing::WithParamInterface<int> {};

// The press lands the fish in each of the 29 frames after the bite frame; in
// the 30th it only reels the lure in. Either way the reticle reels in first.
TEST_P(BiteWindowTest, PressAfterBite) {
    const int after = GetParam();
    Fish* f = biteInNextFrame();
    frame();
    ASSERT_EQ(f->getBiteTimer(), 30);
    frames(after - 1);
    clickFrame();

    EXPECT_EQ(lure(), nullptr);
    EXPECT_EQ(reticle()->getLure(), nullptr);
    if (after <= 29) {
        EXPECT_FALSE(alive(f));
        ASSERT_EQ(displays().size(), 1u);
        EXPECT_EQ(displays()[0]->getLine(), "Caught a Guppy (Common) of length 3 inches!");
        EXPECT_EQ(fish().size(), 1u);
        EXPECT_FALSE(reticle()->getCastEnabled());
    } else {
        EXPECT_TRUE(alive(f));
        EXPECT_TRUE(displays().empty());
        EXPECT_TRUE(reticle()->getCastEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(FramesAfterBite, BiteWindowTest, ::testing::Range(1, 31));

TEST_F(FishBehaviourTest, HoldsStillThirtyFramesAndBitesAgainFromThe179th) {
    // A Bluefish decides every 6 frames, in frames 1, 7, 13, ...; with the
    // bite after frame 6 its first decision after the hold is in frame 37.
    setIdleRoll(0);
    Fish* f = makeFish(35, 0, 7);
    f->setPosition(Vector(10.0f, 16.0f));
    auto* bait = new Lure(Vector(60.0f, 10.0f), 11.0f);
    frames(6);
    ASSERT_EQ(f->getPosition(), Vector(14.0f, 16.0f));
    touchLure(f, bait); // a contact in the world update of frame 6
    ASSERT_EQ(f->getBiteTimer(), 30);
    EXPECT_EQ(lureSprite(bait), "lure-hit");

    for (int k = 1; k <= 30; ++k) {
        frame();
        ASSERT_EQ(f->getPosition(), Vector(14.0f, 16.0f)) << "frame " << k << " after the bite";
    }
    EXPECT_EQ(f->getBiteTimer(), 0);
    frame();
    EXPECT_EQ(f->getPosition(), Vector(18.0f, 16.0f));
    setIdleRoll(1);

    frames(178 - 31);
    touchLure(f, bait);
    EXPECT_EQ(f->getBiteTimer(), 0);
    EXPECT_EQ(lureSprite(bait), "lure");
    frame();
    touchLure(f, bait);
    EXPECT_EQ(f->getBiteTimer(), 30);
    EXPECT_EQ(lureSprite(bait), "lure-hit");
    EXPECT_EQ(countLog(BITE), 3);
}

TEST_F(FishBehaviourTest, FishToFishContactChangesNothing) {
    Fish* a = makeFish(0, 0);
    Fish* b = makeFish(0, 0, 5);
    const EventCollision contact(a, b, a->getPosition());
    EXPECT_EQ(a->eventHandler(&contact), 1);
    EXPECT_EQ(b->eventHandler(&contact), 1);
    EXPECT_EQ(a->getBiteTimer() + b->getBiteTimer(), 0);
    EXPECT_EQ(countLog(BITE), 0);
}

TEST_F(FishBehaviourTest, OnePressLandsEveryBitingFishOnce) {
    new Reticle;
    Lure* bait = castAndLand(20.0f, 2);
    Fish* a = makeFish(0, 0);
    Fish* b = makeFish(55, 20, 5); // an Eel of 12 inches
    Fish* bystander = makeFish(0, 0, 11);
    touchLure(a, bait);
    touchLure(b, bait);
    frame();

    // Two presses in one frame: the second must not land the same fish again.
    const EventMouse press = click();
    frame({&press, &press});

    EXPECT_FALSE(alive(a));
    EXPECT_FALSE(alive(b));
    EXPECT_TRUE(alive(bystander));
    EXPECT_EQ(fish().size(), 3u);
    ASSERT_EQ(displays().size(), 2u);
    EXPECT_EQ(displays()[0]->getLine(), "Caught a Guppy (Common) of length 3 inches!");
    EXPECT_EQ(displays()[1]->getLine(), "Caught an Eel (Uncommon) of length 12 inches!");
    EXPECT_FALSE(reticle()->getCastEnabled());

    frames(59);
    EXPECT_EQ(displays().size(), 2u);
    frame();
    EXPECT_TRUE(displays().empty());
    EXPECT_TRUE(reticle()->getCastEnabled());
}

TEST_F(FishBehaviourTest, LeavesOnlyBeyondTheRightEdgeAndIsReplaced) {
    Fish* f = makeFish(0, 0);
    f->setPosition(Vector(74.0f, 10.0f));
    feed({0});
    frame(); // to x = 78: still inside
    EXPECT_TRUE(alive(f));
    EXPECT_EQ(f->getPosition().x, 78.0f);
    frames(20);
    feed({0});
    frame(); // to x = 82: gone, and a new fish waits on the left
    EXPECT_FALSE(alive(f));
    ASSERT_EQ(fish().size(), 1u);
    EXPECT_LT(fish()[0]->getPosition().x, 0.0f);
}

// A long round with the real generator: whatever is caught or swims out,
// three fish are always in play.
TEST_F(FishBehaviourTest, PopulationStaysThreeThroughCatchesAndExits) {
    Fish::setRandomSource(&std::rand);
    std::srand(7);
    setUpGame();
    const EventKeyboard p = key(KeyboardKey::P);
    frame({&p});
    ASSERT_EQ(fish().size(), 3u);

    int catches = 0;
    for (int i = 0; i < 6000; ++i) {
        bool biting = false;
        for (const Fish* f : fish()) {
            biting = biting || f->getBiteTimer() > 0;
        }
        const float x = static_cast<float>(std::rand() % 70 + 4);
        if (biting) {
            const std::size_t shown = displays().size();
            const EventMouse press = click(x);
            frame({&press});
            catches += static_cast<int>(displays().size() > shown);
        } else if (i % 150 == 0 && reticle()->getCastEnabled()) {
            // Reel in (if out), charge, and cast a little later.
            const EventMouse press = click(x);
            if (reticle()->getLure() != nullptr) {
                frame({&press});
            }
            frame({&press});
            frames(std::rand() % 8);
            frame({&press});
        } else {
            frame();
        }
        ASSERT_EQ(fish().size(), 3u) << "frame " << i;
        ASSERT_LE(all("Lure").size(), 1u);
    }
    int made = 0;
    for (const std::string& m : logMessages()) {
        made += static_cast<int>(m.rfind("Made a fish!", 0) == 0);
    }
    EXPECT_GT(catches, 0) << countLog(BITE) << " contacts";
    EXPECT_GT(made - 3, catches); // some fish also swam out
}

} // namespace
} // namespace tq::test
