#include <gtest/gtest.h>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/core/Manager.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

class LogManagerTest : public EngineTest {};

TEST_F(LogManagerTest, LinesCarryTheStepPrefixAndExactlyOneNewline) {
    LogManager& log = LogManager::getInstance();
    const int step = GameManager::getInstance().getStepCount();
    log.writeLog("plain text, no conversions");
    log.writeLog("%s has %d fish", "lake", 3);
    log.writeLog("%s", "a user's text with %d and %s in it");
    const std::vector<std::string> lines = logLines();
    const std::string prefix = "[" + std::to_string(step) + "] ";
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], prefix + "plain text, no conversions");
    EXPECT_EQ(lines[lines.size() - 2], prefix + "lake has 3 fish");
    EXPECT_EQ(lines[lines.size() - 1], prefix + "a user's text with %d and %s in it");
}

TEST_F(LogManagerTest, RestartTruncatesAndShutDownClosesWithItsLastLine) {
    LogManager& log = LogManager::getInstance();
    log.writeLog("from the first run");
    log.shutDown();
    log.writeLog("after shut-down: dropped"); // must not touch the closed stream
    EXPECT_EQ(logMessages().back(), "LogManager shutdown");

    log.startUp();
    log.setFlush(true);
    EXPECT_EQ(logMessages(), std::vector<std::string>{"LogManager started"});
}

TEST_F(LogManagerTest, UnopenableFileStillStartsAndDropsWrites) {
    LogManager& log = LogManager::getInstance();
    log.shutDown();
    std::filesystem::remove(workDir / "tesselink.log");
    std::filesystem::create_directory(workDir / "tesselink.log"); // cannot be opened for writing
    EXPECT_EQ(log.startUp(), 0);
    EXPECT_TRUE(log.isStarted());
    EXPECT_EQ(log.writeLog("nowhere to go %d", 1), 0);
    log.shutDown();
    std::filesystem::remove(workDir / "tesselink.log");
    log.startUp();
    log.setFlush(true);
}

// A manager that was never started can still be shut down.
class PlainManager : public Manager {
public:
    PlainManager() { setType("PlainManager"); }
};

TEST_F(LogManagerTest, ManagerBaseLogsStartAndShutdownWithItsType) {
    PlainManager m;
    m.shutDown();
    EXPECT_FALSE(m.isStarted());
    EXPECT_EQ(m.startUp(), 0);
    EXPECT_TRUE(m.isStarted());
    const std::vector<std::string> messages = logMessages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], "PlainManager shutdown");
    EXPECT_EQ(messages.back(), "PlainManager started");
    EXPECT_EQ(&LogManager::getInstance(), &LogManager::getInstance());
}

} // namespace
} // namespace tq::test
