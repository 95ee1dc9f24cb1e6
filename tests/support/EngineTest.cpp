#include "tests/support/EngineTest.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"

namespace tq::test {

void EngineTest::SetUp() {
    previousDir = std::filesystem::current_path();
    std::random_device seed;
    workDir = std::filesystem::temp_directory_path() /
              ("tesselink-test-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(workDir);
    std::filesystem::current_path(workDir);
    savedEnvironment.clear();
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
        const char* value = std::getenv(name);
        savedEnvironment.emplace_back(name, value == nullptr ? std::nullopt
                                                             : std::optional<std::string>(value));
    }
    dataDir = workDir / "data";
    setenv("XDG_DATA_HOME", dataDir.c_str(), 1);

    GameManager::getInstance().setGameOver(false);
    LogManager::getInstance().startUp();
    LogManager::getInstance().setFlush(true);
    WorldManager::getInstance().startUp();
    const Box world(Vector(0.0f, 0.0f), 78.0f, 24.0f);
    WorldManager::getInstance().setBoundary(world);
    WorldManager::getInstance().setView(world);
}

void EngineTest::TearDown() {
    WorldManager::getInstance().shutDown();
    InputManager::getInstance().shutDown();
    DisplayManager::getInstance().shutDown();
    ResourceManager::getInstance().shutDown();
    LogManager::getInstance().shutDown();
    GameManager::getInstance().setGameOver(false);
    for (const auto& [name, value] : savedEnvironment) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    std::filesystem::current_path(previousDir);
    std::error_code ignored;
    std::filesystem::remove_all(workDir, ignored);
}

std::vector<std::string> EngineTest::logLines() const {
    std::vector<std::string> lines;
    std::istringstream in(readFile(workDir / "tesselink.log"));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> EngineTest::logMessages() const {
    std::vector<std::string> messages;
    for (const std::string& line : logLines()) {
        const std::size_t end = line.find("] ");
        messages.push_back(end == std::string::npos ? line : line.substr(end + 2));
    }
    return messages;
}

std::vector<std::string> EngineTest::messagesSince(std::size_t from) const {
    const std::vector<std::string> all = logMessages();
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(from, all.size())),
                                    all.end());
}

int EngineTest::countLog(const std::string& message) const {
    int count = 0;
    for (const std::string& m : logMessages()) {
        count += m == message ? 1 : 0;
    }
    return count;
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
    out << in.rdbuf();
    return out.str();
}

} // namespace tq::test
