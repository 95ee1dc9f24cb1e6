#include <gtest/gtest.h>

#include <cstdio>

#include "engine/display/Sprite.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"
#include "tests/game/GameTest.h"

namespace tq::test {
namespace {

class FishSpawnTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadSprites();
    }
};

TEST_F(FishSpawnTest, SpeciesAndLengthFollowTheRolls) {
    struct Case {
        int speciesRoll;
        int lengthRoll;
        const char* name;
        const char* sprite;
        const char* rarity;
        int swimInterval;
        int length;
    };
    const Case cases[] = {
        {0, 0, "Guppy", "guppy", "Common", 20, 3},
        {14, 99, "Guppy", "guppy", "Common", 20, 12},
        {15, 0, "Ampersalmon", "ampersalmon", "Common", 10, 6},
        {34, 99, "Ampersalmon", "ampersalmon", "Common", 10, 29},
        {35, 0, "Bluefish", "bluefish", "Common", 5, 12},
        {54, 99, "Bluefish", "bluefish", "Common", 5, 47},
        {55, 0, "Eel", "eel", "Uncommon", 5, 8},
        {66, 99, "Eel", "eel", "Uncommon", 5, 27},
        {67, 0, "Flounder", "flounder", "Uncommon", 10, 5},
        {78, 99, "Flounder", "flounder", "Uncommon", 10, 22},
        {79, 0, "Boot", "boot", "Uncommon", 20, 8},
        {90, 99, "Boot", "boot", "Uncommon", 20, 14},
        {91, 0, "Yellowfin Tuna", "yellowfin", "Rare", 5, 29},
        {99, 64, "Yellowfin Tuna", "yellowfin", "Rare", 5, 74},
        {99, 65, "Yellowfin Tuna", "yellowfin", "Legendary", 5, 75},
        {91, 99, "Yellowfin Tuna", "yellowfin", "Legendary", 5, 99},
        // Raw rolls are taken modulo 100.
        {12391, 150, "Yellowfin Tuna", "yellowfin", "Rare", 5, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speciesRoll) + "/" + std::to_string(c.lengthRoll));
        const Fish* f = makeFish(c.speciesRoll, c.lengthRoll);
        EXPECT_EQ(f->getName(), c.name);
        EXPECT_EQ(f->getSpriteLabel(), c.sprite);
        EXPECT_EQ(f->getRarity(), c.rarity);
        EXPECT_EQ(f->getSwimInterval(), c.swimInterval);
        EXPECT_EQ(f->getLength(), c.length);
        EXPECT_EQ(f->getType(), "Fish");
        EXPECT_EQ(f->getSolidness(), PASSABLE);
        EXPECT_EQ(f->getAltitude(), 2);
        char line[128];
        std::snprintf(line, sizeof line, "Made a fish! It's a %s with length: %d", c.name,
                      c.length);
        EXPECT_GE(findLog(line), 0);
        WorldManager::getInstance().markForDelete(const_cast<Fish*>(f));
        WorldManager::getInstance().update();
    }
}

TEST_F(FishSpawnTest, StartersAreGuppiesWhateverTheRollAndTakeThreeRolls) {
    for (const int roll : {0, 50, 91, 99}) {
        SCOPED_TRACE(roll);
        const int before = rollsTaken();
        feed({roll, 99, 3});
        Fish* f = new Fish(true);
        EXPECT_EQ(rollsTaken() - before, 3);
        EXPECT_EQ(f->getName(), "Guppy");
        EXPECT_EQ(f->getRarity(), "Common");
        EXPECT_EQ(f->getLength(), 12);
        EXPECT_EQ(f->getPosition().y, 12.0f);
        WorldManager::getInstance().markForDelete(f);
        WorldManager::getInstance().update();
    }
}

// A new fish starts at x = -6 on its row unless that spot touches a fish
// still waiting there; then it queues further left, one column at a time.
TEST_F(FishSpawnTest, PlacementQueuesBehindWaitingFish) {
    const float w =
        static_cast<float>(ResourceManager::getInstance().getSprite("shadow")->getWidth());
    // Boxes of width w whose centres are w apart still touch.
    const float behind = -6.0f - (w + 1.0f);
    struct Case {
        int newRowRoll;
        float x;
    };
    const Case cases[] = {{1, behind}, {2, behind}, {0, behind}, {3, -6.0f}, {11, -6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newRowRoll);
        Fish* waiting = makeFish(0, 0, 1); // row 10
        ASSERT_EQ(waiting->getPosition(), Vector(-6.0f, 10.0f));
        Fish* queued = makeFish(0, 0, c.newRowRoll);
        EXPECT_EQ(queued->getPosition(), Vector(c.x, 9.0f + static_cast<float>(c.newRowRoll)));
        // The out-of-bounds event of the placement does not remove it.
        frame();
        EXPECT_EQ(fish().size(), 2u);
        for (Fish* f : fish()) {
            WorldManager::getInstance().markForDelete(f);
        }
        WorldManager::getInstance().update();
    }
    // A third fish on the same row queues behind both.
    makeFish(0, 0, 1);
    makeFish(0, 0, 1);
    EXPECT_EQ(makeFish(0, 0, 1)->getPosition().x, behind - (w + 1.0f));
}

} // namespace
} // namespace tq::test
