// How many frames a press waits before the game sees it, in the window and
// in the terminal. The real frame loop runs (frame, then the sleep that
// fills the frame time); during the sleep after frame N a click is put where
// the display reads its input (an X event sent to the window, or an xterm
// mouse report written to the terminal), at a varied point of the sleep.
// An object in the world notes the frame whose input phase hands it the
// click: 1 frame behind is the best any loop that reads input once a frame
// can do. Also reports the milliseconds from the click's arrival to the
// game seeing it.
//
//   input_latency [window|terminal|both] [clicks]
//
// The window needs a display (run it through scripts/with-display); the
// terminal is a pseudo-terminal this program reads. Works in build/run.

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/XClick.h"
#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/system/Time.h"
#include "engine/platform/terminal/TerminalBackend.h"
#include "engine/world/Object.h"

namespace {

using namespace tq;
using Clock = std::chrono::steady_clock;

// Notes the step and the time at which a click reaches the world.
class Watcher : public Object {
public:
    Watcher() {
        setType("Watcher");
        setSolidness(INTANGIBLE);
    }
    int eventHandler(const Event* event) override {
        if (event->getType() != MOUSE_EVENT) {
            return 0;
        }
        const auto* mouse = static_cast<const EventMouse*>(event);
        if (mouse->getMouseAction() == MouseAction::CLICKED) {
            seenStep = GameManager::getInstance().getStepCount();
            seenAt = Clock::now();
        }
        return 1;
    }
    int seenStep = -1;
    Clock::time_point seenAt;
};

struct Result {
    std::vector<int> framesBehind;
    std::vector<double> milliseconds;
};

// Runs the loop as run() does; `send` puts one click in, and returns when
// it has arrived.
template <typename Send> Result measure(int clicks, Send send) {
    GameManager& game = GameManager::getInstance();
    auto* watcher = new Watcher;
    Result result;
    const int frameTime = game.getFrameTime();
    unsigned seed = 7;
    for (int i = 0; i < clicks; ++i) {
        // A few quiet frames, then a click somewhere in the sleep after one.
        for (int quiet = 0; quiet < 3; ++quiet) {
            const Clock::time_point start = Clock::now();
            game.runFrame();
            const int elapsed = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                    .count());
            platform::sleepMilliseconds(GameManager::sleepTimeFor(frameTime, elapsed));
        }
        const Clock::time_point start = Clock::now();
        game.runFrame();
        const int sentStep = game.getStepCount();
        const int elapsed = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        const int sleep = GameManager::sleepTimeFor(frameTime, elapsed);
        seed = seed * 1103515245u + 12345u;
        const int before =
            sleep > 0 ? static_cast<int>((seed >> 16) % static_cast<unsigned>(sleep)) : 0;
        platform::sleepMilliseconds(before);
        watcher->seenStep = -1;
        send();
        const Clock::time_point sentAt = Clock::now();
        platform::sleepMilliseconds(sleep - before);
        for (int wait = 0; wait < 30 && watcher->seenStep < 0; ++wait) {
            const Clock::time_point frameStart = Clock::now();
            game.runFrame();
            const int took = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - frameStart)
                    .count());
            if (watcher->seenStep < 0) {
                platform::sleepMilliseconds(GameManager::sleepTimeFor(frameTime, took));
            }
        }
        if (watcher->seenStep >= 0) {
            result.framesBehind.push_back(watcher->seenStep - sentStep);
            result.milliseconds.push_back(
                std::chrono::duration<double, std::milli>(watcher->seenAt - sentAt).count());
        }
    }
    return result;
}

void report(const char* where, const Result& result, int clicks) {
    std::printf("%s: %zu of %d clicks seen\n", where, result.framesBehind.size(), clicks);
    if (result.framesBehind.empty()) {
        return;
    }
    std::vector<int> histogram(8, 0);
    for (int behind : result.framesBehind) {
        ++histogram[static_cast<std::size_t>(std::clamp(behind, 0, 7))];
    }
    std::printf("  frames behind the frame of arrival:");
    for (std::size_t f = 0; f < histogram.size(); ++f) {
        if (histogram[f] > 0) {
            std::printf(" %zu%s: %d", f, f == 7 ? "+" : "", histogram[f]);
        }
    }
    std::vector<double> ms = result.milliseconds;
    std::sort(ms.begin(), ms.end());
    std::printf("\n  arrival to the game, ms: median %.1f, min %.1f, max %.1f\n", ms[ms.size() / 2],
                ms.front(), ms.back());
}

int runWindow(int clicks) {
    DisplayManager& display = DisplayManager::getInstance();
    display.requestDisplay(DisplayRequest::WINDOW);
    GameManager::getInstance().startUp();
    sf::RenderWindow* window = display.getWindow();
    if (window == nullptr || !openXClicks()) {
        std::printf("window: no window (is there a display?)\n");
        GameManager::getInstance().shutDown();
        return 1;
    }
    const auto id = static_cast<unsigned long>(platform::nativeHandle(*window));
    const Result result = measure(clicks, [id]() { sendXClick(id, 500, 300); });
    closeXClicks();
    GameManager::getInstance().shutDown();
    report("window", result, clicks);
    return 0;
}

int runTerminal(int clicks) {
    int master = -1;
    int slave = -1;
    struct winsize size = {24, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("input_latency: openpty");
        return 1;
    }
    // Empties the terminal as the game draws, since it holds only a little.
    std::atomic<bool> stop{false};
    std::thread reader([master, &stop]() {
        char buffer[65536];
        while (!stop) {
            struct pollfd ready = {master, POLLIN, 0};
            if (::poll(&ready, 1, 20) > 0 && read(master, buffer, sizeof buffer) <= 0) {
                return;
            }
        }
    });
    setenv("TERM", "xterm-256color", 1);
    DisplayManager& display = DisplayManager::getInstance();
    display.setBackend(std::make_unique<platform::TerminalBackend>(78, 24, slave, slave));
    GameManager::getInstance().startUp();
    Result result;
    if (display.isStarted()) {
        result = measure(clicks, [master]() {
            static const char click[] = "\x1b[<0;41;13M\x1b[<0;41;13m";
            const ssize_t written = write(master, click, sizeof click - 1);
            static_cast<void>(written);
            // Written to the terminal: readable by the game from now on.
        });
    } else {
        std::printf("terminal: the terminal display did not start\n");
    }
    GameManager::getInstance().shutDown();
    display.setBackend(nullptr);
    stop = true;
    reader.join();
    close(slave);
    close(master);
    report("terminal", result, clicks);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "both";
    const int clicks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
    std::filesystem::current_path(TQ_RUN_DIR);
    // The game's log goes to the run folder; nothing here writes records.
    int status = 0;
    if (which == "window" || which == "both") {
        status |= runWindow(clicks);
    }
    if (which == "terminal" || which == "both") {
        status |= runTerminal(clicks);
    }
    return status;
}
