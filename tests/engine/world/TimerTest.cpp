/*
 * Checks timers counted in game steps: when they fire, who receives the event, how they are
 * stopped and how many can be held. Tests start timers through a probe, run frames on the game
 * manager and look at the events the probe received. Steps are compared relative to the count
 * saved at set-up, so the results do not depend on how many steps ran before. Pausing, deletion
 * and changes made by handlers are each tried against that same frame loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Probe.h"

namespace tq::test {
namespace {

class TimerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The journal is shared by the probes and would otherwise still hold entries from an
        // earlier test.
        Probe::journal().clear();
        start = game.getStepCount();
    }
    // Steps frames and returns "(step, timer id)" for each timer event seen.
    std::vector<std::pair<int, int>> run(Probe* probe, int frames) {
        std::vector<std::pair<int, int>> fired;
        probe->onEvent = [&fired, this](const Event* e) {
            if (e->getType() == TIMER_EVENT) {
                const auto* timer = static_cast<const EventTimer*>(e);
                // The event must carry the number of the step in which it is delivered.
                EXPECT_EQ(timer->getStepCount(), game.getStepCount());
                fired.emplace_back(timer->getStepCount() - start, timer->getTimerId());
            }
        };
        for (int i = 0; i < frames; ++i) {
            game.runFrame();
        }
        // The handler refers to the local vector, so it has to be taken off before returning; a
        // later frame would write to a vector that no longer exists.
        probe->onEvent = nullptr;
        return fired;
    }
    GameManager& game = GameManager::getInstance();
    int start = 0;
};

TEST_F(TimerTest, OneShotAndRepeatingFireOnTheirSteps) {
    auto* probe = new Probe("p", Vector(), INTANGIBLE);
    const int once = probe->startTimer(3);
    const int every = probe->startTimer(2, true);
    const int next = probe->startTimer(1);
    ASSERT_GT(once, 0);
    ASSERT_GT(every, 0);
    EXPECT_NE(once, every);
    // A one-shot of 3 fires at step 3 only. The repeating timer of 2 first fires after a full
    // interval, then at 4 and 6.
    const std::vector<std::pair<int, int>> expected = {
        {1, next}, {2, every}, {3, once}, {4, every}, {6, every},
    };
    EXPECT_EQ(run(probe, 6), expected);
    // A fired one-shot is gone; the repeating one stops on request.
    EXPECT_EQ(probe->stopTimer(once), -1);
    EXPECT_EQ(probe->stopTimer(every), 0);
    EXPECT_EQ(probe->stopTimer(every), -1);
    // Four frames span two intervals of the repeating timer, so silence shows that it is gone.
    EXPECT_TRUE(run(probe, 4).empty());
}

TEST_F(TimerTest, TimerEventFollowsTheStepEvent) {
    auto* probe = new Probe("p", Vector(), INTANGIBLE);
    probe->startTimer(1);
    game.runFrame();
    EXPECT_EQ(probe->events, (std::vector<std::string>{STEP_EVENT, TIMER_EVENT}));
}

TEST_F(TimerTest, RefusedForBadFramesAndObjectsOutsideTheWorld) {
    auto* probe = new Probe("p", Vector(), INTANGIBLE);
    EXPECT_EQ(probe->startTimer(0), -1);
    EXPECT_EQ(probe->startTimer(-5, true), -1);
    EXPECT_EQ(WorldManager::getInstance().startTimer(nullptr, 1, false), -1);
    EXPECT_EQ(countLog("WorldManager: Timer of 0 frames refused."), 1);
    EXPECT_TRUE(run(probe, 3).empty());
}

TEST_F(TimerTest, DeletedObjectGetsNoMoreTimerEvents) {
    auto* doomed = new Probe("doomed", Vector(), INTANGIBLE);
    auto* other = new Probe("other", Vector(), INTANGIBLE);
    doomed->startTimer(1, true);
    // Due at step 2, the same frame in which its object is deleted.
    doomed->startTimer(2);
    const int kept = other->startTimer(2);
    // Step 1: only the repeating timer is due, so doomed sees one step event and one timer event.
    game.runFrame();
    EXPECT_EQ(doomed->events, (std::vector<std::string>{STEP_EVENT, TIMER_EVENT}));
    WorldManager::getInstance().markForDelete(doomed);
    game.runFrame(); // deleted at the end of this frame, after its timers
    Probe::journal().clear();
    // Another object made now may land at the same address: no stale timer reaches it.
    auto* fresh = new Probe("fresh", Vector(), INTANGIBLE);
    const std::vector<std::pair<int, int>> none;
    EXPECT_EQ(run(fresh, 3), none);
    EXPECT_EQ(other->stopTimer(kept), -1); // fired at step 2
    // No timer may be found under fresh, even if it took over the address of doomed.
    EXPECT_EQ(WorldManager::getInstance().stopTimers(fresh), 0);
}

TEST_F(TimerTest, HandlersMayStartAndStopTimers) {
    auto* probe = new Probe("p", Vector(), INTANGIBLE);
    auto* victim = new Probe("victim", Vector(), INTANGIBLE);
    probe->startTimer(1);
    // Started after the probe's timer and due at the same step, so the probe's handler runs first
    // and can still stop it.
    const int victimTimer = victim->startTimer(1);
    std::vector<int> steps;
    probe->onEvent = [&](const Event* e) {
        if (e->getType() != TIMER_EVENT) {
            return;
        }
        steps.push_back(game.getStepCount() - start);
        // Stopping a timer later in the same pass keeps it from firing;
        // a timer started here waits for a later step.
        victim->stopTimer(victimTimer);
        // The events at steps 1 and 2 each start a timer due one step later. The third starts
        // none, so the last two of the five frames bring no timer event.
        if (steps.size() < 3) {
            probe->startTimer(1);
        }
    };
    for (int i = 0; i < 5; ++i) {
        game.runFrame();
    }
    probe->onEvent = nullptr;
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    // One step event for each of the five frames and no timer event among them.
    EXPECT_EQ(victim->events, std::vector<std::string>(5, STEP_EVENT));
}

TEST_F(TimerTest, PausedFramesDoNotCount) {
    auto* probe = new Probe("p", Vector(), INTANGIBLE);
    probe->startTimer(2);
    game.runFrame();
    game.setPaused(true);
    game.runFrame();
    game.runFrame();
    game.setPaused(false);
    // One frame counted before the pause, so the next one is the second and fires the timer. Had
    // paused frames counted, it would have fired before run installed its handler, and the result
    // would be empty.
    EXPECT_EQ(run(probe, 1).size(), 1u);
}

TEST_F(TimerTest, CapacityIsBoundedAndFreedByStopping) {
    auto* probe = new Probe("p", Vector(), INTANGIBLE);
    std::vector<int> ids;
    for (int i = 0; i < MAX_TIMERS; ++i) {
        // No frame is run in this test, so none of these timers can fire and give up its place
        // before the limit is tried.
        ids.push_back(probe->startTimer(10));
        ASSERT_GT(ids.back(), 0);
    }
    EXPECT_EQ(probe->startTimer(10), -1);
    EXPECT_EQ(probe->stopTimer(ids[5]), 0);
    EXPECT_GT(probe->startTimer(10), 0);
}

} // namespace
} // namespace tq::test
