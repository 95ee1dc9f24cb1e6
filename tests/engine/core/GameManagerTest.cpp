#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/platform/NullBackend.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Probe.h"

namespace tq::test {
namespace {

class GameManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Probe::journal().clear();
    }
    GameManager& game = GameManager::getInstance();
};

TEST_F(GameManagerTest, StartUpAndShutDownWithoutADisplay) {
    // Without a display the display manager cannot start and the input
    // manager refuses; the others start in order regardless.
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", "", 1);
    LogManager::getInstance().shutDown();
    WorldManager::getInstance().shutDown();

    game.startUp();
    LogManager::getInstance().setFlush(true);
    EXPECT_TRUE(game.isStarted());
    EXPECT_FALSE(DisplayManager::getInstance().isStarted());
    EXPECT_FALSE(InputManager::getInstance().isStarted());
    game.shutDown();
    setenv("DISPLAY", display.c_str(), 1);

    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "[0] LogManager started",
                              "[0] WorldManager started",
                              "[0] BackendFactory: No display available, running without a window.",
                              "[0] ResourceManager started",
                              "[0] GameManager started",
                              "[0] ResourceManager shutdown",
                              "[0] InputManager shutdown",
                              "[0] DisplayManager shutdown",
                              "[0] WorldManager shutdown",
                              "[0] LogManager shutdown",
                          }));
    EXPECT_TRUE(game.getGameOver());
    EXPECT_FALSE(game.isStarted());
    game.setGameOver(false);
    // The fixture's tear-down expects these running.
    LogManager::getInstance().startUp();
    WorldManager::getInstance().startUp();
}

TEST_F(GameManagerTest, FrameOrderStepsInputMovesDeletesAndDraws) {
    auto* a = new Probe("a", Vector(5, 5), INTANGIBLE);
    auto* b = new Probe("b", Vector(10, 5), INTANGIBLE);
    b->setVelocity(Vector(1, 0));
    Probe* born = nullptr;
    a->onEvent = [&born, this](const Event* e) {
        if (e->getType() == STEP_EVENT && born == nullptr) {
            // Created during the step dispatch: no step this frame, but moved and drawn.
            born = new Probe("born", Vector(20, 5), INTANGIBLE);
            born->setVelocity(Vector(0, 1));
            WorldManager::getInstance().markForDelete(
                WorldManager::getInstance().getAllObjects().at(1));
        }
    };
    const int step = game.getStepCount();
    game.runFrame();

    EXPECT_EQ(game.getStepCount(), step + 1);
    ASSERT_NE(born, nullptr);
    EXPECT_EQ(born->getPosition(), Vector(20, 6));
    EXPECT_EQ(Probe::journal(), (std::vector<std::string>{"a:tq::step", "b:tq::step", "b:destroyed",
                                                          "a:draw", "born:draw"}));
}

TEST_F(GameManagerTest, StepEventCarriesTheNewStepCountAndStampsTheLog) {
    auto* a = new Probe("a", Vector(), INTANGIBLE);
    int seen = -1;
    a->onEvent = [&seen](const Event* e) {
        if (e->getType() == STEP_EVENT) {
            seen = static_cast<const EventStep*>(e)->getStepCount();
            LogManager::getInstance().writeLog("during step");
        }
    };
    game.runFrame();
    EXPECT_EQ(seen, game.getStepCount());
    const std::vector<std::string> lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[" + std::to_string(game.getStepCount()) + "] during step"),
              lines.end());
}

TEST_F(GameManagerTest, GameOverDuringTheStepStillCompletesTheFrame) {
    auto* a = new Probe("a", Vector(5, 5), INTANGIBLE);
    a->setVelocity(Vector(1, 0));
    a->onEvent = [this](const Event* e) {
        if (e->getType() == STEP_EVENT) {
            game.setGameOver();
        }
    };
    const int step = game.getStepCount();
    game.run();
    EXPECT_EQ(game.getStepCount(), step + 1);
    EXPECT_EQ(a->getPosition(), Vector(6, 5));
    EXPECT_EQ(Probe::journal().back(), "a:draw");
}

TEST_F(GameManagerTest, RunWithGameOverAlreadySetDoesNothing) {
    game.setGameOver();
    const int step = game.getStepCount();
    game.run();
    EXPECT_EQ(game.getStepCount(), step);
}

// A null display that can be told it cannot show the grid, as a terminal
// too small for it cannot.
class HoldingBackend : public platform::NullBackend {
public:
    bool isHolding() const override { return holding; }
    bool holding = false;
};

class HeldFrameTest : public GameManagerTest {
protected:
    void SetUp() override {
        GameManagerTest::SetUp();
        auto owned = std::make_unique<HoldingBackend>();
        screen = owned.get();
        ASSERT_EQ(DisplayManager::getInstance().setBackend(std::move(owned)), 0);
        ASSERT_EQ(DisplayManager::getInstance().startUp(), 0);
        ASSERT_EQ(InputManager::getInstance().startUp(), 0);
        probe = new Probe("p", Vector(5, 5), INTANGIBLE);
        probe->setVelocity(Vector(1, 0));
    }
    void TearDown() override {
        game.setPaused(false);
        game.setGameOver(false);
        InputManager::getInstance().shutDown();
        DisplayManager::getInstance().shutDown();
        DisplayManager::getInstance().setBackend(nullptr);
        GameManagerTest::TearDown();
    }
    int count(const std::string& entry) const {
        int n = 0;
        for (const std::string& e : Probe::journal()) {
            n += e == entry ? 1 : 0;
        }
        return n;
    }
    HoldingBackend* screen = nullptr;
    Probe* probe = nullptr;
};

TEST_F(HeldFrameTest, HoldingDisplayAdvancesNothingAndDeliversNoInput) {
    screen->holding = true;
    screen->queueInput(platform::NullBackend::keyPressed(KeyboardKey::P));
    screen->queueInput(platform::NullBackend::mousePressed(Vector(3, 3)));
    const int step = game.getStepCount();
    const long long presents = screen->getPresentCount();
    for (int i = 0; i < 5; ++i) {
        game.runFrame();
    }
    EXPECT_EQ(game.getStepCount(), step);
    EXPECT_EQ(probe->getPosition(), Vector(5, 5));
    EXPECT_TRUE(Probe::journal().empty()) << "no step, input or drawing reached the world";
    EXPECT_EQ(screen->getPendingInputCount(), 0u) << "input is read and dropped";
    EXPECT_FALSE(InputManager::getInstance().isKeyDown(KeyboardKey::P));
    EXPECT_EQ(screen->getPresentCount(), presents + 5) << "the display still shows its notice";

    screen->holding = false;
    game.runFrame();
    EXPECT_EQ(game.getStepCount(), step + 1);
    EXPECT_EQ(probe->getPosition(), Vector(6, 5));
    EXPECT_EQ(count("p:tq::keyboard"), 0) << "what came during the hold stays dropped";
}

TEST_F(HeldFrameTest, StopRequestEndsTheGameEvenWhileHolding) {
    screen->holding = true;
    platform::InputEvent stop;
    stop.kind = platform::InputEvent::Kind::STOP_REQUESTED;
    screen->queueInput(stop);
    game.runFrame();
    EXPECT_TRUE(game.getGameOver());
}

TEST_F(HeldFrameTest, StopRequestsAreLoggedOnceWhetherHoldingOrNot) {
    platform::InputEvent stop;
    stop.kind = platform::InputEvent::Kind::STOP_REQUESTED;
    for (const bool holding : {false, true}) {
        game.setGameOver(false);
        screen->holding = holding;
        const int before = countLog("InputManager: Stop requested, ending the game.");
        screen->queueInput(stop);
        screen->queueInput(stop);
        game.runFrame();
        screen->queueInput(stop);
        game.runFrame();
        EXPECT_TRUE(game.getGameOver()) << holding;
        EXPECT_EQ(countLog("InputManager: Stop requested, ending the game."), before + 1)
            << holding;
    }
}

TEST_F(HeldFrameTest, PausedFramesDeliverInputAndDrawButNothingMovesOrSteps) {
    probe->getAnimation().setSlowdownCount(3);
    game.setPaused();
    auto* gone = new Probe("gone", Vector(1, 1), INTANGIBLE);
    WorldManager::getInstance().markForDelete(gone);
    screen->queueInput(platform::NullBackend::keyPressed(KeyboardKey::P));
    const int step = game.getStepCount();
    game.runFrame();
    game.runFrame();
    EXPECT_EQ(game.getStepCount(), step);
    EXPECT_EQ(probe->getPosition(), Vector(5, 5));
    EXPECT_EQ(probe->getVelocity(), Vector(1, 0)) << "kept for when play goes on";
    EXPECT_EQ(probe->getAnimation().getSlowdownCount(), 3);
    EXPECT_EQ(count("p:tq::step"), 0);
    EXPECT_EQ(count("p:tq::keyboard"), 1);
    EXPECT_EQ(count("p:draw"), 2);
    EXPECT_EQ(count("gone:destroyed"), 1) << "deletions still happen";

    game.setPaused(false);
    game.runFrame();
    EXPECT_EQ(game.getStepCount(), step + 1);
    EXPECT_EQ(probe->getPosition(), Vector(6, 5));
}

TEST(FrameSleep, IsClampedToTheFrameTime) {
    struct Case {
        int elapsed;
        int sleep;
    };
    // A clock that appears to run backwards must not make the loop sleep
    // longer than one frame; an overrun frame does not sleep.
    const Case cases[] = {{0, 33}, {10, 23}, {33, 0}, {50, 0}, {-5, 33}, {-100000, 33}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameManager::sleepTimeFor(33, c.elapsed), c.sleep) << c.elapsed;
    }
}

} // namespace
} // namespace tq::test
