/*
 * Resets the shared manager singletons before each engine test, then lets the test check results
 * through snapshots of logMessages(), by index or exact text, and through raw file contents.
 */
#include "tests/support/EngineTest.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/world/WorldManager.h"

namespace tq::test {

void EngineTest::SetUp() {
    enterWorkFolder();
    // A fatal assertion only leaves the function it fails in, so without this check set-up would
    // carry on without its folder.
    if (HasFatalFailure()) {
        return;
    }
    // Qualified because the field hides the base's function of the same name.
    workDir = GameTest::workDir();
    dataDir = workDir / "data";

    GameManager::getInstance().setGameOver(false);
    LogManager::getInstance().startUp();
    LogManager::getInstance().setFlush(true);
    WorldManager::getInstance().startUp();
    const Box world(Vector(0.0f, 0.0f), 78.0f, 24.0f);
    WorldManager::getInstance().setBoundary(world);
    WorldManager::getInstance().setView(world);
}

std::vector<std::string> EngineTest::messagesSince(std::size_t from) const {
    const std::vector<std::string> all = logMessages();
    // Clamped so that a start past the end gives an empty list: with 5 messages, from 8 becomes 5.
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())),
                                    all.end());
}

int EngineTest::findLog(const std::string& message, int from) const {
    const std::vector<std::string> messages = logMessages();
    for (int i = from; i < static_cast<int>(messages.size()); ++i) {
        if (messages[static_cast<std::size_t>(i)] == message) {
            return i;
        }
    }
    return -1;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A missing or empty file inserts nothing, so both give "".
    out << in.rdbuf();
    return out.str();
}

} // namespace tq::test
