#include "engine/replay/Replay.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/GameManager.h"
#include "engine/core/Random.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/AudioChoice.h"
#include "engine/platform/NullAudioBackend.h"
#include "engine/platform/NullBackend.h"
#include "engine/replay/GameChecks.h"
#include "engine/replay/ReplayPictures.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/replay/WorldHash.h"

namespace tq {

namespace {

struct Installed {
    std::unique_ptr<ReplayRecorder> recorder;
    std::unique_ptr<ReplayPlayer> player;
    std::string recordPath;
    bool fast = false;
    bool seedFixed = false;
    std::uint32_t seed = 1;
};

Installed& installed() {
    static Installed state;
    return state;
}

// What install() set up goes; the game's checks stay.
void uninstall() {
    Installed& state = installed();
    GameManager& game = GameManager::getInstance();
    if (state.player || state.recorder) {
        game.setFrameTap(nullptr);
    }
    if (state.fast) {
        game.setPaced(true);
        platform::setAudioBackend(nullptr);
        if (!DisplayManager::getInstance().isStarted()) {
            DisplayManager::getInstance().setBackend(nullptr);
        }
    }
    state = Installed();
}

} // namespace

int Replay::install(const ReplayOptions& options, const std::string& game) {
    std::string error;
    if (options.validate(error) != 0) {
        return -1;
    }
    uninstall();
    Installed& state = installed();
    state.seed = options.seedGiven ? options.seed : 1;
    state.seedFixed = options.seedGiven;
    if (!options.replayPath.empty()) {
        state.player = std::make_unique<ReplayPlayer>(options.replayPath, game);
        state.seed = state.player->getFile().seed;
        state.seedFixed = true;
        if (!options.shots.empty() || !options.animationPath.empty()) {
            state.player->takePictures(
                std::make_unique<ReplayPictures>(options.shots, options.animationPath));
        }
        GameManager::getInstance().setFrameTap(state.player.get());
    } else if (!options.recordPath.empty()) {
        state.recorder = std::make_unique<ReplayRecorder>(options.recordPath, game, state.seed,
                                                          options.checkEvery);
        state.recordPath = options.recordPath;
        GameManager::getInstance().setFrameTap(state.recorder.get());
    }
    if (options.fast) {
        state.fast = true;
        DisplayManager::getInstance().setBackend(std::make_unique<platform::NullBackend>());
        platform::setAudioBackend(std::make_unique<platform::NullAudioBackend>());
        GameManager::getInstance().setPaced(false);
    }
    if (state.player || state.recorder || options.seedGiven) {
        std::srand(state.seed);
        Random::engine().setSeed(state.seed);
    }
    return 0;
}

int Replay::installFromCommandLine(int argc, const char* const* argv, const std::string& game) {
    ReplayOptions options;
    std::string error;
    if (options.parse(argc, argv, error) != 0) {
        const char* program = argc > 0 ? argv[0] : game.c_str();
        std::fprintf(stderr, "%s: %s\nusage: %s %s\n", program, error.c_str(), program,
                     ReplayOptions::usage());
        return -1;
    }
    return install(options, game);
}

std::uint32_t Replay::chooseSeed(std::uint32_t fallback) {
    Installed& state = installed();
    if (!state.seedFixed) {
        state.seed = fallback;
        state.seedFixed = true;
        if (state.recorder) {
            // Its header is written at start-up, with this seed.
            state.recorder->setSeed(fallback);
        }
        std::srand(fallback);
        Random::engine().setSeed(fallback);
    }
    return state.seed;
}

std::uint32_t Replay::getSeed() { return installed().seed; }

bool Replay::isPlaying() { return installed().player != nullptr; }

bool Replay::isRecording() { return installed().recorder != nullptr; }

int Replay::addCheck(const std::string& name, std::function<std::int64_t()> value) {
    return GameChecks::add(name, std::move(value));
}

void Replay::removeCheck(const std::string& name) { GameChecks::remove(name); }

std::int64_t Replay::digest(const void* data, std::size_t size) {
    Fnv1a sum;
    sum.add(data, size);
    return static_cast<std::int64_t>(sum.value());
}

int Replay::finish() {
    Installed& state = installed();
    int status = 0;
    if (state.player) {
        const std::string line = state.player->summary();
        switch (state.player->getState()) {
        case ReplayPlayer::State::REFUSED: status = EXIT_REFUSED; break;
        case ReplayPlayer::State::DIVERGED:
        case ReplayPlayer::State::LOADED:
        case ReplayPlayer::State::PLAYING: status = EXIT_DIVERGED; break;
        case ReplayPlayer::State::CUT_SHORT: status = EXIT_CUT_SHORT; break;
        case ReplayPlayer::State::FINISHED:
        case ReplayPlayer::State::STOPPED: break;
        }
        const bool failed = status == EXIT_REFUSED || status == EXIT_DIVERGED;
        std::fprintf(failed ? stderr : stdout, "%s\n", line.c_str());
        if (state.player->picturesFailed()) {
            std::fprintf(stderr, "Replay: A picture asked for was not saved; see tesselink.log.\n");
            status = status == 0 ? EXIT_REFUSED : status;
        }
    } else if (state.recorder && (!state.recorder->isIntact() || !state.recorder->isFinished())) {
        std::fprintf(stderr, "Replay: Recording to '%s' failed; see tesselink.log.\n",
                     state.recordPath.c_str());
        status = EXIT_REFUSED;
    }
    std::fflush(stdout);
    reset();
    return status;
}

void Replay::reset() {
    uninstall();
    GameChecks::clear();
}

} // namespace tq
