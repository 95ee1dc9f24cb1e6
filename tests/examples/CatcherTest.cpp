#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Catcher.h"
#include "Gem.h"
#include "Referee.h"
#include "Rock.h"
#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/InputManager.h"
#include "engine/display/ViewObject.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/ObjectListIterator.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

// Gem Catcher played frame by frame without a window: the scene is built,
// key events go through the input manager's dispatch, and runFrame() runs
// the real frame without sleeping.
class CatcherTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::create_directory_symlink(TQ_CATCHER_DIR "/sprites", workDir / "sprites");
        std::filesystem::create_directory_symlink(TQ_CATCHER_DIR "/sounds", workDir / "sounds");
        ResourceManager::getInstance().startUp();
        ASSERT_EQ(catcher::loadCatcherAssets(), 0);
        catcher::startCatcher(7);
        referee()->setSpawning(false); // each test drops its own things
    }

    static std::vector<Object*> all(const std::string& type) {
        std::vector<Object*> found;
        const ObjectList list = WorldManager::getInstance().objectsOfType(type);
        ObjectListIterator it(&list);
        for (it.first(); !it.isDone(); it.next()) {
            found.push_back(it.currentObject());
        }
        return found;
    }
    static catcher::Referee* referee() {
        const std::vector<Object*> r = all("Referee");
        return r.size() == 1 ? static_cast<catcher::Referee*>(r[0]) : nullptr;
    }
    static Object* ship() {
        const std::vector<Object*> s = all("Ship");
        return s.size() == 1 ? s[0] : nullptr;
    }
    static int shown(const std::string& caption) {
        for (Object* o : all("ViewObject")) {
            const auto* view = static_cast<ViewObject*>(o);
            if (view->getCaption() == caption) {
                return view->getValue();
            }
        }
        return -1;
    }
    static void key(KeyboardKey k, KeyboardAction a = KeyboardAction::PRESSED) {
        EventKeyboard event;
        event.setKey(k);
        event.setKeyboardAction(a);
        InputManager::deliver(&event);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            GameManager::getInstance().runFrame();
        }
    }
};

TEST_F(CatcherTest, HeldKeysSteerTheShipUntilTheWallStopsIt) {
    ASSERT_NE(ship(), nullptr);
    EXPECT_EQ(ship()->getPosition().x, 39.0f);
    key(KeyboardKey::RIGHT);
    frames(5);
    EXPECT_EQ(ship()->getPosition().x, 44.0f) << "one cell a frame while held";
    frames(30);
    // Solid against solid: the ship's box (5 wide) stops short of the wall's.
    const float stop = catcher::Referee::RIGHT_WALL - 4.0f;
    EXPECT_EQ(ship()->getPosition().x, stop);
    EXPECT_GE(countLog("WorldManager: Move cancelled for object Ship"), 1);
    key(KeyboardKey::RIGHT, KeyboardAction::RELEASED);
    key(KeyboardKey::A);
    frames(2);
    EXPECT_EQ(ship()->getPosition().x, stop - 2.0f);
    key(KeyboardKey::A, KeyboardAction::RELEASED);
    frames(2);
    EXPECT_EQ(ship()->getPosition().x, stop - 2.0f) << "released: the ship stays";
}

TEST_F(CatcherTest, GemsScoreRocksCostLivesAndDodgedRocksScoreAPoint) {
    catcher::Referee* r = referee();
    // Soft collision: the gem passes into the ship and is caught.
    new catcher::Gem(Vector(39, 19), 1.0f);
    frames(3);
    EXPECT_TRUE(all("Gem").empty());
    EXPECT_EQ(r->getScore(), catcher::Referee::GEM_POINTS);
    EXPECT_EQ(shown("Score"), catcher::Referee::GEM_POINTS);
    // A rock that falls past leaves through the bottom: an out event.
    new catcher::Rock(r, Vector(20, 22), 1.0f);
    frames(3);
    EXPECT_TRUE(all("Rock").empty());
    EXPECT_EQ(r->getScore(), catcher::Referee::GEM_POINTS + catcher::Referee::DODGE_POINTS);
    // A rock on the ship costs a life.
    new catcher::Rock(r, Vector(39, 19), 1.0f);
    frames(3);
    EXPECT_EQ(r->getLives(), catcher::Referee::LIVES - 1);
    EXPECT_EQ(shown("Lives"), catcher::Referee::LIVES - 1);
    EXPECT_FALSE(r->isOver());
}

TEST_F(CatcherTest, TheLastLifeEndsTheRoundAndRPlaysAgain) {
    for (int i = 0; i < catcher::Referee::LIVES; ++i) {
        new catcher::Rock(referee(), Vector(39, 19), 1.0f);
        frames(3);
    }
    ASSERT_NE(referee(), nullptr);
    EXPECT_TRUE(referee()->isOver());
    EXPECT_EQ(ship(), nullptr) << "the ship is gone";
    EXPECT_EQ(countLog("Referee: Game over, score 0."), 1);
    // Keys other than R and Q do nothing now.
    key(KeyboardKey::SPACE);
    frames(1);
    EXPECT_TRUE(referee()->isOver());

    key(KeyboardKey::R);
    frames(1);
    ASSERT_NE(referee(), nullptr);
    EXPECT_FALSE(referee()->isOver());
    EXPECT_EQ(referee()->getLives(), catcher::Referee::LIVES);
    EXPECT_NE(ship(), nullptr);
    EXPECT_EQ(all("Wall").size(), 2u);
    EXPECT_EQ(all("ViewObject").size(), 2u);
    EXPECT_EQ(shown("Score"), 0);
    EXPECT_FALSE(GameManager::getInstance().getGameOver());
}

TEST_F(CatcherTest, QQuitsAndTheRefereeDropsThingsOnItsOwn) {
    referee()->setSpawning(true);
    frames(catcher::Referee::SPAWN_EVERY * 4);
    EXPECT_GE(all("Gem").size() + all("Rock").size(), 3u);
    key(KeyboardKey::Q);
    EXPECT_TRUE(GameManager::getInstance().getGameOver());
}

} // namespace
} // namespace tq::test
