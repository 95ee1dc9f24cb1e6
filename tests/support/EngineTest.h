#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tq::test {

// Runs each test in a fresh temporary working directory with the log manager
// and world manager started and the world sized 78 x 24. Tear-down stops
// every manager and empties the world, so test order never matters.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The log's lines so far, each without its "[step] " prefix.
    std::vector<std::string> logMessages() const;
    // The messages logged from message index `from` on.
    std::vector<std::string> messagesSince(std::size_t from) const;
    // The log's lines so far, exactly as written.
    std::vector<std::string> logLines() const;
    // How many lines carry exactly this message.
    int countLog(const std::string& message) const;
    // Index of the first line with this message at or after `from`, or -1.
    int findLog(const std::string& message, int from = 0) const;

    std::filesystem::path workDir;
    // XDG_DATA_HOME during the test, so the game's records never reach the
    // real home folder; HOME and XDG_DATA_HOME are restored afterwards.
    std::filesystem::path dataDir;

private:
    std::filesystem::path previousDir;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment;
};

// Reads a whole file into a string ("" when missing).
std::string readFile(const std::filesystem::path& path);

} // namespace tq::test
