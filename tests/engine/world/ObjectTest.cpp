/*
 * Checks what a newly made object holds and how its setters change it. Objects are made with plain
 * new and enter the world by themselves, as the insert lines in the log show, and no test deletes
 * them. Effects are read back through getters and, for insertions, failures and collisions, by
 * counting log lines.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/display/Sprite.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/Object.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

class ObjectTest : public EngineTest {};

TEST_F(ObjectTest, NewObjectDefaultsAndConsecutiveIds) {
    auto* a = new Object;
    auto* b = new Object;
    EXPECT_EQ(b->getId(), a->getId() + 1);
    EXPECT_EQ(a->getType(), "Object");
    EXPECT_EQ(a->getAltitude(), 2);
    EXPECT_EQ(a->getSolidness(), BLOCKING);
    EXPECT_EQ(a->getPosition(), Vector(0, 0));
    EXPECT_EQ(a->getSpeed(), 0.0f);
    EXPECT_EQ(a->getAnimation().getSprite(), nullptr);
    EXPECT_EQ(a->getBox().corner, Vector(0, 0));
    EXPECT_EQ(a->getBox().horizontal, 0.0f);
    EXPECT_EQ(a->draw(), -1);
    EXPECT_EQ(countLog("WorldManager: Inserted object."), 2);
}

TEST_F(ObjectTest, VelocityIsStoredAsDirectionAndSpeed) {
    auto* o = new Object;
    // A 3-4-5 triangle: the speed is sqrt(9 + 16) = 5 and the direction (3/5, 4/5), whose product
    // gives the velocity back.
    o->setVelocity(Vector(3, 4));
    EXPECT_FLOAT_EQ(o->getSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(o->getDirection().x, 0.6f);
    EXPECT_FLOAT_EQ(o->getDirection().y, 0.8f);
    EXPECT_FLOAT_EQ(o->getVelocity().x, 3.0f);
    EXPECT_FLOAT_EQ(o->getVelocity().y, 4.0f);
    // A zero vector cannot be normalised, so the direction has to become zero as well and not keep
    // (0.6, 0.8).
    o->setVelocity(Vector(0, 0));
    EXPECT_EQ(o->getSpeed(), 0.0f);
    EXPECT_EQ(o->getDirection(), Vector(0, 0));
}

TEST_F(ObjectTest, SetSpriteSizesTheBoxOrLeavesEverythingWhenUnknown) {
    ResourceManager::getInstance().startUp();
    {
        // The inner scope closes the file, so its text is written out before loadSprite reads it.
        std::ofstream file("five-by-three.txt");
        file << "1\n5\n3\n1\nwhite\nabcde\nfghij\nklmno\n";
    }
    ASSERT_EQ(ResourceManager::getInstance().loadSprite("five-by-three.txt", "box"), 0);
    auto* o = new Object;
    // Tried before the sprite is set, while the box has no extent.
    EXPECT_EQ(o->setSprite("nothing"), -1);
    EXPECT_EQ(countLog("Object: Failed to set sprite, could not find 'nothing'."), 1);
    EXPECT_EQ(o->getBox().horizontal, 0.0f);
    EXPECT_EQ(o->setSprite("box"), 0);
    // The box is centred on the object: 5 x 3 puts its corner at (-5/2, -3/2).
    EXPECT_EQ(o->getBox().corner, Vector(-2.5f, -1.5f));
    EXPECT_EQ(o->getBox().horizontal, 5.0f);
    EXPECT_EQ(o->getBox().vertical, 3.0f);
}

TEST_F(ObjectTest, SetPositionOntoABlockingObjectSendsNoEvents) {
    auto* a = new Object;
    auto* b = new Object;
    b->setPosition(Vector(4, 4));
    a->setPosition(Vector(4, 4));
    EXPECT_EQ(a->getPosition(), Vector(4, 4));
    EXPECT_EQ(countLog("WorldManager: Found colliding object of type Object"), 0);
}

} // namespace
} // namespace tq::test
