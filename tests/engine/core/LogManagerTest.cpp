/*
 * Checks the engine's log through the file it writes: line format, truncation on restart,
 * behaviour when the file cannot be opened, and what survives a killed process. The tests share
 * the LogManager singleton, which is already running when a test body begins, so a test that stops
 * it starts it again before it ends. What was logged is then read back from the working directory
 * and compared as text.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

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
    // The text goes in as an argument, not as the format, so its percent signs must come out
    // unchanged.
    log.writeLog("%s", "a user's text with %d and %s in it");
    const std::vector<std::string> lines = logLines();
    const std::string prefix = "[" + std::to_string(step) + "] ";
    ASSERT_GE(lines.size(), 3u);
    // Lines are counted from the end because the log already holds earlier ones.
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
    // One message is left: the new start wiped both the first run's line and its shutdown line.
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
    // Puts a working log back: the directory has to go before the file of the same name can be
    // opened.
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

namespace tq::test {
namespace {

// Without the flush flag, each line still reaches the file whole as it is
// written: a process killed outright loses none of them.
TEST_F(LogManagerTest, EveryLineIsInTheFileBeforeAKill) {
    const std::filesystem::path dir = workDir / "killed";
    std::filesystem::create_directories(dir);
    // The child gets its own copy of the singleton, so stopping it mid-run leaves the parent's log
    // manager as it was.
    const pid_t child = fork();
    if (child == 0) {
        // The log's name is relative, so changing directory first keeps the child's file apart
        // from the parent's.
        std::filesystem::current_path(dir);
        LogManager& log = LogManager::getInstance();
        log.startUp();
        log.setFlush(false);
        for (int i = 0; i < 300; ++i) {
            log.writeLog("line %03d of a log that outgrows one buffer of the C library", i);
        }
        // SIGKILL cannot be caught: no exit handler runs and no stdio buffer is flushed, so text
        // still held in the process would be lost.
        raise(SIGKILL);
    }
    int status = 0;
    // Waiting comes before reading, or the parent could see a half-written file.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string text = readFile(dir / "tesselink.log");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("] line 299 of a log that outgrows one buffer of the C library\n"),
              std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 301); // with "LogManager started"
}

} // namespace
} // namespace tq::test
