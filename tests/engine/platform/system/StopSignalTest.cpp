#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/platform/system/StopSignals.h"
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

bool isDefault(int signal) {
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
}

extern "C" void gameOwnHandler(int) {}

// The game loop and a terminal display both catch the signals, in either
// order; the handlers go back only when the last lets go, and a handler the
// game installed itself is never touched.
TEST(StopSignals, CatchingIsCountedAndLeavesOtherHandlersAlone) {
    ASSERT_TRUE(isDefault(SIGINT));
    ASSERT_TRUE(isDefault(SIGTERM));
    struct sigaction own;
    std::memset(&own, 0, sizeof own);
    own.sa_handler = gameOwnHandler;
    sigemptyset(&own.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &own, nullptr), 0);

    platform::catchStopSignals();
    platform::catchStopSignals();
    EXPECT_FALSE(isDefault(SIGINT));
    platform::releaseStopSignals();
    EXPECT_FALSE(isDefault(SIGINT)) << "released while still caught once";
    platform::releaseStopSignals();
    EXPECT_TRUE(isDefault(SIGINT));
    platform::releaseStopSignals(); // one too many does no harm
    EXPECT_TRUE(isDefault(SIGINT));

    struct sigaction current;
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, gameOwnHandler);
    signal(SIGTERM, SIG_DFL);
}

// While a terminal claims them, a signal is its input, and the game loop
// sees none; unclaimed, the loop has it.
TEST(StopSignals, AClaimedSignalGoesToTheClaimantOnly) {
    for (const bool claimed : {true, false}) {
        SCOPED_TRACE(claimed ? "claimed" : "unclaimed");
        platform::catchStopSignals();
        if (claimed) {
            platform::claimStopSignals(nullptr);
        }
        raise(SIGINT);
        EXPECT_EQ(platform::takeStopSignal(), claimed ? 0 : SIGINT);
        EXPECT_EQ(platform::takeClaimedStopSignal(), claimed ? SIGINT : 0);
        EXPECT_EQ(platform::takeStopSignal(), 0);
        EXPECT_EQ(platform::takeClaimedStopSignal(), 0);
        platform::unclaimStopSignals();
        platform::releaseStopSignals();
    }
}

int lastWordsPipe = -1;
extern "C" void lastWords() {
    const char done = 'x';
    (void)write(lastWordsPipe, &done, 1);
}

// A second signal ends the process of it, after the claimant's last words
// (a terminal given back).
TEST(StopSignals, ASecondSignalEndsTheProcess) {
    for (const bool claimed : {true, false}) {
        SCOPED_TRACE(claimed ? "claimed" : "unclaimed");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            lastWordsPipe = ends[1];
            platform::catchStopSignals();
            if (claimed) {
                platform::claimStopSignals(lastWords);
            }
            raise(SIGTERM);
            platform::takeStopSignal(); // taken or not, the next one ends it
            raise(SIGTERM);
            _exit(0);
        }
        close(ends[1]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        char said = 0;
        const ssize_t n = read(ends[0], &said, 1);
        close(ends[0]);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_EQ(n, claimed ? 1 : 0);
    }
}

// Spins in its third step event for 20 seconds, once it has said so.
class Spinner : public Object {
public:
    explicit Spinner(int saying) : saying(saying) {}
    int eventHandler(const Event* event) override {
        if (event->getType() == STEP_EVENT && ++steps == 3) {
            const char spinning = 's';
            (void)!write(saying, &spinning, 1);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        return 0;
    }

private:
    int saying;
    int steps = 0;
};

// A stop asked for during a frame that does not end still ends the game,
// within about a second, with the status of a game that stopped.
TEST_F(StopSignalTest, AStopEndsAGameWhoseFrameDoesNotEnd) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const std::filesystem::path dir = workDir / ("spin" + std::to_string(signal));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ends[0]);
            std::filesystem::create_directories(dir);
            std::filesystem::current_path(dir);
            unsetenv("DISPLAY");
            GameManager& game = GameManager::getInstance();
            game.setGameOver(false);
            game.startUp();
            new Spinner(ends[1]);
            game.run();
            game.shutDown();
            _exit(7);
        }
        close(ends[1]);
        char said = 0;
        ASSERT_EQ(read(ends[0], &said, 1), 1);
        close(ends[0]);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(kill(child, signal), 0);
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            usleep(10000);
        }
        if (ended == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the stop was not honoured";
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 5.0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), platform::STOPPED_STATUS);
    }
}

} // namespace
} // namespace tq::test
