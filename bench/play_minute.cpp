// Plays the real game for a minute of frames under the real frame loop, with
// scripted input, and reports how many frames overran the 33 ms frame time.
//
//   play_minute [--per-character | --whole | --damage-tracking] [frames]
//
// Damage tracking is the engine's default; --whole draws every frame whole.
//
// Run it from a display (scripts/with-display); it works in build/run.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/types/WindowOptions.h"
#include "engine/world/Object.h"
#include "game/GameSetup.h"

namespace {

using namespace tq;

// Plays like a patient angler: starts the game, then moves, charges, casts,
// waits and reels in, over and over, until the frame budget is spent.
class ScriptedPlayer : public Object {
public:
    explicit ScriptedPlayer(int frames) : lastFrame(frames) {
        setType("ScriptedPlayer");
        setSolidness(INTANGIBLE);
        setAltitude(-1); // never drawn
    }

    int eventHandler(const Event* event) override {
        if (event->getType() != STEP_EVENT) {
            return 0;
        }
        const int step = static_cast<const EventStep*>(event)->getStepCount() - firstStep();
        // A frame that overran shows as a longer gap between two steps.
        const auto now = std::chrono::steady_clock::now();
        if (step > 0) {
            const double gap = std::chrono::duration<double, std::milli>(now - lastStep).count();
            if (gap > FRAME_TIME_DEFAULT + 2) {
                std::printf("frame %d started %.1f ms after the one before\n", step, gap);
            }
        }
        lastStep = now;
        if (step == 10) {
            key(KeyboardKey::P, KeyboardAction::PRESSED);
            key(KeyboardKey::P, KeyboardAction::RELEASED);
        }
        if (step > 20) {
            const int phase = step % 150;
            const float x = 10.0f + static_cast<float>((step / 150) % 6) * 11.0f;
            if (phase < 20) {
                mouse(MouseAction::MOVED, x + static_cast<float>(phase) * 0.25f);
            } else if (phase == 20 || phase == 20 + (step / 150) % 8 * 4 + 4 || phase == 140) {
                mouse(MouseAction::CLICKED, x); // charge, cast, reel in
            }
        }
        if (step >= lastFrame) {
            GameManager::getInstance().setGameOver();
        }
        return 1;
    }

private:
    static int firstStep() {
        static const int first = GameManager::getInstance().getStepCount();
        return first;
    }
    static void key(KeyboardKey k, KeyboardAction action) {
        EventKeyboard e;
        e.setKey(k);
        e.setKeyboardAction(action);
        InputManager::deliver(&e);
    }
    static void mouse(MouseAction action, float x) {
        EventMouse e;
        e.setMouseAction(action);
        if (action == MouseAction::CLICKED) {
            e.setMouseButton(MouseButton::LEFT);
        }
        e.setMousePosition(Vector(x, 22.0f));
        InputManager::deliver(&e);
    }

    int lastFrame;
    std::chrono::steady_clock::time_point lastStep;
};

} // namespace

int main(int argc, char** argv) {
    bool perCharacter = false;
    bool tracked = tq::platform::WindowOptions().damageTracking;
    int frames = 60000 / tq::FRAME_TIME_DEFAULT;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--per-character") == 0) {
            perCharacter = true;
        } else if (std::strcmp(argv[i], "--damage-tracking") == 0) {
            tracked = true;
        } else if (std::strcmp(argv[i], "--whole") == 0) {
            tracked = false;
        } else {
            frames = std::atoi(argv[i]);
        }
    }
    std::filesystem::current_path(TQ_RUN_DIR);
    // The scripted player's catches go to records of their own, not the player's.
    char data[] = "/tmp/tesselink-bench-XXXXXX";
    if (mkdtemp(data) != nullptr) {
        setenv("XDG_DATA_HOME", data, 1);
    }

    GameManager& game = GameManager::getInstance();
    game.startUp();
    if (!DisplayManager::getInstance().isStarted()) {
        std::fprintf(stderr, "play_minute: the display did not start (no display or no font)\n");
        game.shutDown();
        std::error_code ignored;
        std::filesystem::remove(data, ignored);
        return 1;
    }
    DisplayManager::getInstance().setBatching(!perCharacter);
    DisplayManager::getInstance().setDamageTracking(tracked);
    setUpGame();
    new ScriptedPlayer(frames);

    const auto start = std::chrono::steady_clock::now();
    game.run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int played = game.getStepCount();
    const int overruns = game.getOverrunCount();
    const platform::FrameStats stats = DisplayManager::getInstance().getBackend()->getFrameStats();
    game.shutDown();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);

    std::printf("%s path: %d frames in %.2f s (%.2f ms per frame), %d frames overran %d ms, "
                "%.1f%% of the grid redrawn per frame\n",
                perCharacter ? "per-character" : (tracked ? "damage-tracked" : "batched"), played,
                seconds, 1000.0 * seconds / played, overruns, FRAME_TIME_DEFAULT,
                stats.frames > 0 ? 100.0 * stats.shareSum / static_cast<double>(stats.frames)
                                 : 0.0);
    return 0;
}
