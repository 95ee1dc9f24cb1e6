// Record and replay costs for the fishing game, all headless (null display
// and audio, no waiting between frames):
//   - the file size of a minute of play (1800 frames) recorded with a
//     scripted angler, and with the pointer moving every frame;
//   - the cost of recording per frame: the recorder's own work (taking the
//     frame's events, writing them, the world check every 30 frames) over a
//     minute of busy input in a world in play, less the same input taken
//     without it, the fastest of several runs each;
//   - playback speed: frames a second, and how many times real time.
//
//   replay_bench [repeats]      (run in build/run; it chdirs there itself)

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/AudioChoice.h"
#include "engine/platform/NullAudioBackend.h"
#include "engine/platform/NullBackend.h"
#include "engine/replay/Replay.h"
#include "engine/replay/ReplayRecorder.h"
#include "game/GameSetup.h"

namespace {

using namespace tq;
using platform::NullBackend;

constexpr int MINUTE = 1800;

// Casts along the shore over and over; `busy` moves the pointer every frame.
void script(NullBackend& screen, bool busy) {
    screen.queueInputAt(10, NullBackend::keyPressed(KeyboardKey::P));
    screen.queueInputAt(11, NullBackend::keyReleased(KeyboardKey::P));
    for (int frame = 20; frame < MINUTE; ++frame) {
        const int phase = frame % 150;
        const float x = 10.0f + static_cast<float>((frame / 150) % 6) * 11.0f;
        const Vector aim(x + static_cast<float>(std::min(phase, 20)) * 0.25f, 12.0f);
        if (busy || phase < 20) {
            screen.queueInputAt(
                frame, NullBackend::mouseMoved(busy ? Vector(aim.x + (frame % 2), aim.y) : aim));
        }
        if (phase == 20 || phase == 30 || phase == 140) {
            screen.queueInputAt(frame, NullBackend::mousePressed(aim));
        }
    }
}

// One minute of play; seconds it took. Records to `path` when given.
double playMinute(const std::string& path, bool busy) {
    ReplayOptions options;
    options.recordPath = path;
    Replay::install(options, "fishing");
    auto screen = std::make_unique<NullBackend>();
    script(*screen, busy);
    DisplayManager::getInstance().setBackend(std::move(screen));
    platform::setAudioBackend(std::make_unique<platform::NullAudioBackend>());
    GameManager& game = GameManager::getInstance();
    game.setGameOver(false);
    game.startUp();
    setUpGame();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < MINUTE && !game.getGameOver(); ++i) {
        game.runFrame();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    game.shutDown();
    Replay::finish();
    DisplayManager::getInstance().setBackend(nullptr);
    platform::setAudioBackend(nullptr);
    return seconds;
}

// Seconds for a minute of busy input taken from a null display, through a
// recorder (writing to `path`) or straight, in the world as it is.
double takeInput(const std::string& path) {
    NullBackend screen;
    screen.open();
    script(screen, true);
    std::unique_ptr<ReplayRecorder> recorder;
    if (!path.empty()) {
        recorder = std::make_unique<ReplayRecorder>(path, "fishing", 1, 30);
        recorder->gameStarted();
    }
    platform::InputEvent event;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < MINUTE; ++frame) {
        if (recorder) {
            while (recorder->pollInput(screen, event)) {
            }
            recorder->frameEnded();
        } else {
            while (screen.pollInput(event)) {
            }
        }
        screen.present();
    }
    if (recorder) {
        recorder->gameEnded();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The recorder's cost per frame in seconds, in a world of a game in play.
double recordingCost(const std::string& path, int repeats) {
    auto screen = std::make_unique<NullBackend>();
    screen->queueInputAt(2, NullBackend::keyPressed(KeyboardKey::P));
    DisplayManager::getInstance().setBackend(std::move(screen));
    platform::setAudioBackend(std::make_unique<platform::NullAudioBackend>());
    GameManager& game = GameManager::getInstance();
    game.setGameOver(false);
    game.startUp();
    setUpGame();
    for (int i = 0; i < 100; ++i) {
        game.runFrame();
    }
    double plain = 1e9;
    double recorded = 1e9;
    for (int i = 0; i < repeats; ++i) {
        plain = std::min(plain, takeInput(""));
        recorded = std::min(recorded, takeInput(path));
    }
    game.shutDown();
    DisplayManager::getInstance().setBackend(nullptr);
    platform::setAudioBackend(nullptr);
    std::printf("a minute of busy input taken, fastest of %d: %.3f ms straight, %.3f ms recorded\n",
                repeats, plain * 1e3, recorded * 1e3);
    return (recorded - plain) / MINUTE;
}

// Plays the file back as fast as it goes; seconds it took.
double playBack(const std::string& path) {
    ReplayOptions options;
    options.replayPath = path;
    options.fast = true;
    Replay::install(options, "fishing");
    GameManager& game = GameManager::getInstance();
    game.setGameOver(false);
    game.startUp();
    setUpGame();
    const auto start = std::chrono::steady_clock::now();
    game.run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    game.shutDown();
    if (Replay::finish() != 0) {
        std::fprintf(stderr, "replay_bench: playback of %s did not finish cleanly\n", path.c_str());
        std::exit(1);
    }
    return seconds;
}

long fileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

} // namespace

int main(int argc, char* argv[]) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::filesystem::current_path(TQ_RUN_DIR);
    // The game's records go to a scratch folder, never the user's.
    const std::string data = std::filesystem::temp_directory_path() / "tq-replay-bench";
    std::filesystem::create_directories(data);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string calm = data + "/calm.replay";
    const std::string busy = data + "/busy.replay";

    const double minute = playMinute(calm, false);
    playMinute(busy, true);
    const double cost = recordingCost(data + "/cost.replay", repeats * 4);
    double played = 1e9;
    for (int i = 0; i < repeats; ++i) {
        played = std::min(played, playBack(calm));
    }

    std::printf("file size, a minute of play (%d frames):\n", MINUTE);
    std::printf("  scripted angler          %6ld bytes\n", fileSize(calm));
    std::printf("  pointer moving each frame %5ld bytes\n", fileSize(busy));
    std::printf("a minute of play recorded headless in %.1f ms\n", minute * 1e3);
    std::printf("recording cost per frame (pointer moving each frame): %.2f us\n", cost * 1e6);
    std::printf("headless playback: %.0f frames/s, %.0f x real time\n", MINUTE / played,
                MINUTE / played / (1000.0 / FRAME_TIME_DEFAULT));
    std::filesystem::remove_all(data);
    return 0;
}
