/*
 * Checks that raising the log level drops the engine's detail lines while other lines still
 * arrive. One parameterised test runs the same busy frame at two levels and compares the lines
 * logged since a remembered position with an exact list, so a missing, extra or reordered line
 * fails it. A second test covers the level's return to its default at shutdown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogManager.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Probe.h"

namespace tq::test {
namespace {

class QuietLogTest : public EngineTest, public ::testing::WithParamInterface<LogLevel> {};

// Inserts, collides, refuses a move, marks and deletes: every per-object and
// per-move line once, then lines the game writes itself.
void busyFrame() {
    WorldManager& world = WorldManager::getInstance();
    auto* a = new Probe("a", Vector(1, 1));
    new Probe("b", Vector(3, 1));
    // The target is occupied by b, and both are blocking, so this gives a collision line followed
    // by a cancelled move.
    world.moveObject(a, Vector(3, 1));
    world.markForDelete(a);
    world.update();
    // Written without a level, yet it must survive at INFO, so it cannot count as detail.
    LogManager::getInstance().writeLog("game line");
    LogManager::getInstance().writeLog(LogLevel::DETAIL, "game detail %d", 7);
    LogManager::getInstance().writeLog(LogLevel::INFO, "game info %s", "x");
}

TEST_P(QuietLogTest, RaisedLevelDropsOnlyThePerObjectAndPerMoveLines) {
    LogManager& log = LogManager::getInstance();
    EXPECT_EQ(log.getLevel(), LogLevel::DETAIL);
    log.setLevel(GetParam());
    // Taken just before the frame, so that lines from starting the engine stay out of the
    // comparison.
    const std::size_t from = logMessages().size();
    busyFrame();
    const bool all = GetParam() == LogLevel::DETAIL;
    std::vector<std::string> expected;
    if (all) {
        expected = {
            "WorldManager: Inserted object.",
            "WorldManager: Inserted object.",
            "WorldManager: Found colliding object of type Object",
            "WorldManager: Move cancelled for object Object",
            "WorldManager: Marked object for deletion.",
            "WorldManager: Deleted object.",
            "WorldManager: Removed object.",
            "game line",
            "game detail 7",
            "game info x",
        };
    } else {
        expected = {"game line", "game info x"};
    }
    EXPECT_EQ(messagesSince(from), expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, QuietLogTest, ::testing::Values(LogLevel::DETAIL, LogLevel::INFO));

class LogLevelSetting : public EngineTest {};

TEST_F(LogLevelSetting, ReturnsToDetailAtShutDown) {
    LogManager& log = LogManager::getInstance();
    // Leaves DETAIL first; otherwise the check after shutDown would pass without any reset.
    log.setLevel(LogLevel::INFO);
    log.shutDown();
    EXPECT_EQ(log.getLevel(), LogLevel::DETAIL);
    // Starts the log again so that it is running when the test ends.
    log.startUp();
}

} // namespace
} // namespace tq::test
