#include "engine/replay/ReplayPlayer.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/replay/WorldHash.h"

namespace tq {

namespace {

using Kind = platform::InputEvent::Kind;

std::string hex16(std::uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, value);
    return buffer;
}

// The whole file, up to one byte past the limit; -1 with a reason.
int readWhole(const std::string& path, std::string& text, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::string("cannot open it: ") + std::strerror(errno);
        return -1;
    }
    text.clear();
    char buffer[65536];
    while (in && text.size() <= ReplayFile::MAX_BYTES) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        reason = "cannot read it";
        return -1;
    }
    return 0;
}

} // namespace

ReplayPlayer::ReplayPlayer(std::string path, std::string game)
    : path(std::move(path)), game(std::move(game)), state(State::LOADED), frame(0), nextEvent(0),
      nextCheck(0), checksPassed(0), finalHash(0) {
    std::string text;
    std::string reason;
    if (readWhole(this->path, text, reason) != 0 || ReplayFile::parse(text, file, reason) != 0) {
        state = State::REFUSED;
        error = reason;
        return;
    }
    if (file.game != this->game) {
        state = State::REFUSED;
        error = "recorded by the game '" + file.game + "', not '" + this->game + "'";
    }
}

int ReplayPlayer::gameStarted() {
    const DisplayManager& display = DisplayManager::getInstance();
    if (state == State::LOADED &&
        (file.columns != display.getWidthInCells() || file.rows != display.getHeightInCells())) {
        state = State::REFUSED;
        error = "recorded on a grid of " + std::to_string(file.columns) + " x " +
                std::to_string(file.rows) + ", this game's is " +
                std::to_string(display.getWidthInCells()) + " x " +
                std::to_string(display.getHeightInCells());
    }
    LogManager& log = LogManager::getInstance();
    if (state == State::REFUSED) {
        log.writeLog("Replay: Refused '%s': %s.", path.c_str(), error.c_str());
        return -1;
    }
    state = State::PLAYING;
    log.writeLog("Replay: Playing '%s': %lld frames, seed %u, recorded with engine %s.",
                 path.c_str(), file.endFrame, file.seed, file.engineVersion.c_str());
    if (file.endFrame == 0) {
        GameManager::getInstance().setGameOver();
    }
    return 0;
}

bool ReplayPlayer::pollInput(platform::DisplayBackend& backend, platform::InputEvent& event) {
    platform::InputEvent live;
    while (backend.pollInput(live)) {
        const bool leave = live.kind == Kind::STOP_REQUESTED ||
                           (live.kind == Kind::KEY_PRESSED &&
                            (live.key == KeyboardKey::Q || live.key == KeyboardKey::ESCAPE));
        if (leave && state == State::PLAYING) {
            state = State::STOPPED;
            LogManager::getInstance().writeLog("Replay: Stopped by the player at frame %lld.",
                                               frame + 1);
            GameManager::getInstance().setGameOver();
        }
    }
    if (state != State::PLAYING || nextEvent >= file.events.size() ||
        file.events[nextEvent].frame != frame + 1) {
        return false;
    }
    event = file.events[nextEvent++].input;
    return true;
}

void ReplayPlayer::frameEnded() {
    ++frame;
    if (state != State::PLAYING) {
        return;
    }
    if (nextCheck < file.checks.size() && file.checks[nextCheck].frame == frame) {
        const ReplayFile::Check& expected = file.checks[nextCheck++];
        const WorldHash world = WorldHash::ofWorld();
        if (world.hash != expected.hash) {
            const int index = WorldHash::firstDifference(expected.objects, world.objects);
            std::string what = "the world differs from the recording";
            if (index >= 0) {
                const std::string object = WorldHash::describeObject(index);
                what = object.empty() ? "an object of the recording is missing (object " +
                                            std::to_string(index + 1) + ")"
                                      : "first differing object " + object;
            }
            diverge(what);
            return;
        }
        ++checksPassed;
    }
    if (frame == file.endFrame) {
        finish();
    }
}

void ReplayPlayer::gameEnded() {
    if (state != State::PLAYING) {
        return;
    }
    if (frame == file.endFrame) {
        finish();
        return;
    }
    diverge("the game ended at frame " + std::to_string(frame) + ", the recording at frame " +
            std::to_string(file.endFrame));
}

void ReplayPlayer::finish() {
    finalHash = WorldHash::ofWorld().hash;
    if (finalHash != file.endHash) {
        diverge("the final world differs from the recording (hash " + hex16(finalHash) +
                ", recorded " + hex16(file.endHash) + ")");
        return;
    }
    state = State::FINISHED;
    LogManager::getInstance().writeLog(
        "Replay: Finished at frame %lld: %d checks passed, final hash %s.", frame, checksPassed,
        hex16(finalHash).c_str());
    GameManager::getInstance().setGameOver();
}

void ReplayPlayer::diverge(const std::string& what) {
    state = State::DIVERGED;
    finalHash = WorldHash::ofWorld().hash;
    divergence = "Replay: Diverged at frame " + std::to_string(frame) + ": " + what + ".";
    LogManager::getInstance().writeLog("%s", divergence.c_str());
    GameManager::getInstance().setGameOver();
}

std::string ReplayPlayer::summary() const {
    switch (state) {
    case State::REFUSED: return "Replay: Refused '" + path + "': " + error + ".";
    case State::DIVERGED: return divergence;
    case State::STOPPED:
        return "Replay: Stopped by the player at frame " + std::to_string(frame) + " of " +
               std::to_string(file.endFrame) + ".";
    case State::FINISHED:
        return "Replay: " + std::to_string(frame) + " frames, " + std::to_string(checksPassed) +
               " checks passed, final hash " + hex16(finalHash) + ".";
    case State::LOADED:
    case State::PLAYING: break;
    }
    return "Replay: Not played.";
}

} // namespace tq
