#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/testing/GameTest.h"

namespace tq::test {

// The engine's own fixture, on the games' one (GameTest): the same fresh
// working folder and tear-down, but only the log manager and world manager
// are started, the world sized 78 x 24, so that a test starts the rest its
// own way. Tear-down stops every manager and empties the world, so test
// order never matters.
class EngineTest : public GameTest {
protected:
    void SetUp() override;

    // The messages logged from message index `from` on.
    std::vector<std::string> messagesSince(std::size_t from) const;
    // Index of the first line with this message at or after `from`, or -1.
    int findLog(const std::string& message, int from = 0) const;

    std::filesystem::path workDir;
    // XDG_DATA_HOME during the test, so the game's records never reach the
    // real home folder; HOME and XDG_DATA_HOME are restored afterwards.
    std::filesystem::path dataDir;
};

// Reads a whole file into a string ("" when missing).
std::string readFile(const std::filesystem::path& path);

} // namespace tq::test
