#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/world/Object.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

// Sends the signal to its own process in its third step event, and logs
// each frame's drawing, so the log shows whether that frame completed.
class SelfSignaller : public Object {
public:
    explicit SelfSignaller(int signal) : signal(signal) {}
    int eventHandler(const Event* event) override {
        if (event->getType() == STEP_EVENT && ++steps == 3) {
            kill(getpid(), signal);
        }
        return 0;
    }
    int draw() override {
        LogManager::getInstance().writeLog("SelfSignaller: drawn");
        return 0;
    }

private:
    int signal;
    int steps = 0;
};

// A whole game in a child process: start-up, run() until the signal, shut-down.
int playUntilSignalled(const std::filesystem::path& dir, int signal) {
    const pid_t child = fork();
    if (child == 0) {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        unsetenv("DISPLAY"); // no window needed
        GameManager& game = GameManager::getInstance();
        game.setGameOver(false);
        game.startUp();
        new SelfSignaller(signal);
        game.run();
        game.shutDown();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

using StopSignalTest = EngineTest;

TEST_F(StopSignalTest, SigintAndSigtermEndTheGameThroughTheNormalShutDown) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const std::filesystem::path dir = workDir / std::to_string(signal);
        ASSERT_EQ(playUntilSignalled(dir, signal), 0);
        std::vector<std::string> lines;
        const std::string log = readFile(dir / "tesselink.log");
        for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos;
             start = end + 1) {
            lines.push_back(log.substr(start, end - start));
        }
        ASSERT_FALSE(lines.empty());
        // The frame of the signal finishes (it is drawn), then the game
        // stops: no later frame.
        const std::string stopping =
            "GameManager: Stopping on signal " + std::to_string(signal) + ".";
        const auto stop = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(stopping) != std::string::npos;
        });
        ASSERT_NE(stop, lines.end()) << log;
        const std::string step = stop->substr(0, stop->find(' ') + 1); // "[n] "
        EXPECT_NE(std::find(lines.begin(), stop, step + "SelfSignaller: drawn"), stop);
        const std::string next = "[" + std::to_string(std::stoi(step.substr(1)) + 1) + "] ";
        EXPECT_EQ(log.find(next), std::string::npos);
        // The managers stop in order, the log closes complete.
        std::vector<std::string> stops;
        for (auto it = stop; it != lines.end(); ++it) {
            if (it->size() > 9 && it->compare(it->size() - 9, 9, " shutdown") == 0) {
                stops.push_back(*it);
            }
        }
        EXPECT_EQ(stops, (std::vector<std::string>{
                             step + "ResourceManager shutdown", step + "InputManager shutdown",
                             step + "DisplayManager shutdown", step + "WorldManager shutdown",
                             step + "LogManager shutdown"}));
        EXPECT_EQ(lines.back(), step + "LogManager shutdown");
    }
}

} // namespace
} // namespace tq::test
