/*
 * Plays a recording in place of live input and compares the run with it. The constructor loads the
 * file, gameStarted checks the grid and starts, pollInput hands out recorded events, frameEnded
 * compares values and world, and gameEnded settles what is still open. The state steers all of
 * them: comparing and feeding events happen only while it is PLAYING. The frame counter holds the
 * frames that have ended, so the one under way is frame + 1. The positions in the recorded lists
 * only move forward, which relies on the file being in frame order.
 */
#include "engine/replay/ReplayPlayer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/platform/NullBackend.h"
#include "engine/platform/system/RegularFile.h"
#include "engine/platform/system/StopSignals.h"
#include "engine/platform/system/Time.h"
#include "engine/replay/GameChecks.h"
#include "engine/replay/WorldHash.h"
#include "engine/types/Utf8.h"
#include "engine/world/WorldManager.h"

namespace tq {

namespace {

using Kind = platform::InputEvent::Kind;

// `text` cut into rows of at most `width` code points, at spaces where it
// can: a file or object name in UTF-8 is never split inside a character.
std::vector<std::u32string> wrap(const std::u32string& text, int width) {
    std::vector<std::u32string> rows;
    // A width below 1 counts as 1; with rows of length 0 the loop would never advance.
    const std::size_t most = static_cast<std::size_t>(width < 1 ? 1 : width);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t length = text.size() - start;
        if (length > most) {
            // The search starts one place past the row, so a space just after a full row counts as
            // a break. At width 5, "abcde fgh" gives "abcde" and "fgh". Without a space after the
            // row's start, as in "cdefgh", the word is cut into "cdefg" and "h".
            const std::size_t space = text.rfind(U' ', start + most);
            length = space != std::u32string::npos && space > start ? space - start : most;
        }
        rows.push_back(text.substr(start, length));
        start += length;
        while (start < text.size() && text[start] == U' ') {
            ++start;
        }
    }
    return rows;
}

// Until a key, a click or a stop, or `milliseconds`.
void waitForAKey(platform::DisplayBackend& backend, int milliseconds) {
#ifdef __EMSCRIPTEN__
    // A page cannot be held in a loop: the browser would freeze.
    static_cast<void>(backend);
    static_cast<void>(milliseconds);
#else
    Clock clock;
    while (clock.elapsed() < milliseconds) {
        platform::InputEvent live;
        while (backend.pollInput(live)) {
            if (live.kind == Kind::KEY_PRESSED || live.kind == Kind::MOUSE_PRESSED ||
                live.kind == Kind::STOP_REQUESTED) {
                return;
            }
        }
        // The game loop is no longer running here, so stop signals and a closed display have to be
        // looked for in this loop.
        if (platform::takeStopSignal() != 0 || !backend.isOpen()) {
            return;
        }
        platform::sleepMilliseconds(20);
    }
#endif
}

} // namespace

ReplayPlayer::ReplayPlayer(std::string path, std::string game)
    : path(std::move(path)), game(std::move(game)), state(State::LOADED), frame(0), nextEvent(0),
      nextCheck(0), nextValue(0), checksPassed(0), finalHash(0) {
    // The parameters have the members' names and were moved from above, so the body must go
    // through this-> to reach the path and the game's name.
    std::string text;
    std::string reason;
    // A FIFO or a device is refused here, before it can block start-up.
    if (platform::readRegularFile(this->path, ReplayFile::MAX_BYTES, text, reason) != 0 ||
        ReplayFile::parse(text, file, reason) != 0) {
        // A refusal is only remembered here; gameStarted logs the reason and returns -1, and
        // summary repeats it.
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
    // Only a file that loaded is measured against the grid, so the reason of an earlier refusal is
    // not overwritten.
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
    if (!file.complete) {
        log.writeLog("Replay: '%s' ends without its end line; playing to its last check.",
                     path.c_str());
    }
    // With no frame to play, frameEnded would never reach the end, so the game is ended at once
    // and gameEnded makes the final comparison.
    if (file.endFrame == 0) {
        GameManager::getInstance().setGameOver();
    }
    return 0;
}

bool ReplayPlayer::pollInput(platform::DisplayBackend& backend, platform::InputEvent& event) {
    platform::InputEvent live;
    // Live input is drained on each call and never handed to the game, where it would change the
    // run. It can only end the playback, with a stop request, Q or Escape.
    while (backend.pollInput(live)) {
        const bool leave = live.kind == Kind::STOP_REQUESTED ||
                           (live.kind == Kind::KEY_PRESSED &&
                            (live.key == KeyboardKey::Q || live.key == KeyboardKey::ESCAPE));
        if (leave && state == State::PLAYING) {
            stop("the player", frame + 1);
        }
    }
    // Hands out one event a call until the next one belongs to a later frame. With 41 frames
    // ended, the events marked 42 are delivered, and false tells the caller there are no more for
    // now.
    if (state != State::PLAYING || nextEvent >= file.events.size() ||
        file.events[nextEvent].frame != frame + 1) {
        return false;
    }
    event = file.events[nextEvent++].input;
    return true;
}

void ReplayPlayer::frameEnded() {
    // Counted before anything else, as the pictures, values and checks below all go by the number
    // of the frame that just ended. Pictures come before the state test, so they are still taken
    // for frames that end after the playback has stopped or diverged.
    ++frame;
    if (pictures) {
        pictures->frameEnded(frame);
    }
    if (state != State::PLAYING) {
        return;
    }
    // The game's own values first: they name what a change of rules changed.
    if (!valuesAgree()) {
        return;
    }
    if (nextCheck < file.checks.size() && file.checks[nextCheck].frame == frame) {
        const ReplayFile::Check& expected = file.checks[nextCheck++];
        const WorldHash world = WorldHash::ofWorld();
        // The hash alone decides. The digests of the objects only help to name the culprit, and
        // when they point at none the general wording stays.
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
    // Comes after the check, which may fall on the same frame: a check can name the differing
    // object, while finish has only a hash to compare.
    if (frame == file.endFrame) {
        finish();
    }
}

// The file holds a value only when it changes, so expectedValues carries the last one forward. If
// score is 10 at frame 5 and 20 at frame 9, frames 6 to 8 are still compared with 10. Changes of
// this frame must be applied before comparing.
bool ReplayPlayer::valuesAgree() {
    while (nextValue < file.values.size() && file.values[nextValue].frame == frame) {
        const ReplayFile::Value& recorded = file.values[nextValue++];
        if (recorded.given) {
            expectedValues[recorded.name] = recorded.value;
        } else {
            expectedValues.erase(recorded.name);
        }
    }
    // A recording without values, or one whose values have all been withdrawn, does not sample the
    // game at all.
    if (expectedValues.empty()) {
        return true;
    }
    const std::map<std::string, std::int64_t> now = GameChecks::sample();
    // Goes through the recorded names only, so a value the game gives without a recorded
    // counterpart is no divergence.
    for (const auto& [name, value] : expectedValues) {
        const auto played = now.find(name);
        if (played == now.end()) {
            diverge("the game gives no value '" + name + "', recorded " + std::to_string(value));
            return false;
        }
        if (played->second != value) {
            diverge("game value '" + name + "' is " + std::to_string(played->second) +
                    ", recorded " + std::to_string(value));
            return false;
        }
    }
    return true;
}

void ReplayPlayer::gameEnded() {
    if (pictures) {
        pictures->finish(frame);
    }
    if (state == State::PLAYING) {
        // Still PLAYING at the end frame means a recording of 0 frames; otherwise frameEnded has
        // already settled the result.
        if (frame == file.endFrame) {
            finish();
        } else if (platform::hasStopSignalArrived()) {
            // Ctrl-C or a kill ended it, not the game.
            stop("a stop signal", frame);
        } else {
            diverge("the game ended at frame " + std::to_string(frame) +
                    ", the recording at frame " + std::to_string(file.endFrame));
        }
    }
    // These two endings stay on screen for the player; the others are left to the log and summary.
    if (state == State::DIVERGED || state == State::CUT_SHORT) {
        showEnding();
    }
}

void ReplayPlayer::takePictures(std::unique_ptr<ReplayPictures> taken) {
    pictures = std::move(taken);
}

bool ReplayPlayer::picturesFailed() const { return pictures && pictures->hasFailed(); }

// Compares the world with the end hash and settles the state. For a recording cut short, the end
// frame and hash are those of its last check, so a match gives CUT_SHORT instead of FINISHED.
void ReplayPlayer::finish() {
    finalHash = WorldHash::ofWorld().hash;
    if (finalHash != file.endHash) {
        diverge("the final world differs from the recording (hash " +
                ReplayFile::hashText(finalHash) + ", recorded " +
                ReplayFile::hashText(file.endHash) + ")");
        return;
    }
    if (!file.complete) {
        // Set before summary is called, which picks its text by the state.
        state = State::CUT_SHORT;
        LogManager::getInstance().writeLog("%s", summary().c_str());
        GameManager::getInstance().setGameOver();
        return;
    }
    state = State::FINISHED;
    LogManager::getInstance().writeLog(
        "Replay: Finished at frame %lld: %d checks passed, final hash %s.", frame, checksPassed,
        ReplayFile::hashText(finalHash).c_str());
    GameManager::getInstance().setGameOver();
}

// Changing the state here keeps a second Q in the same batch of input from stopping and logging
// again.
void ReplayPlayer::stop(const std::string& by, long long at) {
    state = State::STOPPED;
    stoppedBy = by;
    LogManager::getInstance().writeLog("Replay: Stopped by %s at frame %lld.", by.c_str(), at);
    GameManager::getInstance().setGameOver();
}

void ReplayPlayer::showEnding() {
    DisplayManager& display = DisplayManager::getInstance();
    platform::DisplayBackend* backend = display.getBackend();
    if (backend == nullptr || !backend->isOpen() || backend->isHolding()) {
        return;
    }
    // The last frame again, with the ending over its bottom rows.
    WorldManager::getInstance().draw();
    const int columns = display.getWidthInCells();
    const int rows = display.getHeightInCells();
    // Two columns are kept free for a blank margin on each side: a grid of 78 columns gets rows of
    // up to 76 characters. A grid of one or two columns uses its full width.
    const std::vector<std::u32string> lines =
        wrap(decodeUtf8Lenient(summary() + " Press a key to close."),
             columns > 2 ? columns - 2 : columns);
    const Rgb foreground = toRgb(WHITE);
    const Rgb background = toRgb(RED);
    const int top = rows - static_cast<int>(lines.size());
    // Three lines on 24 rows fill rows 21 to 23. With more lines than rows, top is negative and
    // the first lines are dropped: five lines on 3 rows start at the third, so the request for a
    // key stays visible.
    for (int row = top < 0 ? 0 : top; row < rows; ++row) {
        const std::u32string& line = lines[static_cast<std::size_t>(row - top)];
        for (int column = 0; column < columns; ++column) {
            // Column 0 gives -1 and so a blank; cells past the end of the text are also drawn
            // blank, which makes the bar full width.
            const int at = column - 1;
            const char32_t ch = at >= 0 && at < static_cast<int>(line.size())
                                    ? line[static_cast<std::size_t>(at)]
                                    : U' ';
            backend->drawCell(Vector(static_cast<float>(column), static_cast<float>(row)), ch,
                              foreground, background);
        }
    }
    display.swapBuffers();
    // Held for someone watching; a run with no one to see it goes on.
    if (GameManager::getInstance().isPaced() &&
        dynamic_cast<platform::NullBackend*>(backend) == nullptr) {
        waitForAKey(*backend, NOTICE_MILLISECONDS);
    }
}

// Keeps the first difference as the result: leaving PLAYING stops further comparisons, and the
// text is stored because summary returns it later.
void ReplayPlayer::diverge(const std::string& what) {
    state = State::DIVERGED;
    finalHash = WorldHash::ofWorld().hash;
    divergence = "Replay: Diverged at frame " + std::to_string(frame) + ": " + what + ".";
    // Passed through "%s" because the text can hold names from the file or the game, and a percent
    // sign in one must not be read as a format.
    LogManager::getInstance().writeLog("%s", divergence.c_str());
    GameManager::getInstance().setGameOver();
}

std::string ReplayPlayer::summary() const {
    switch (state) {
    case State::REFUSED: return "Replay: Refused '" + path + "': " + error + ".";
    case State::DIVERGED: return divergence;
    case State::STOPPED:
        return "Replay: Stopped by " + stoppedBy + " at frame " + std::to_string(frame) + " of " +
               std::to_string(file.endFrame) + ".";
    case State::CUT_SHORT:
        return "Replay: Recording ends without its end line; played to its last check at frame " +
               std::to_string(frame) + " (" + std::to_string(checksPassed) + " checks passed).";
    case State::FINISHED:
        return "Replay: " + std::to_string(frame) + " frames, " + std::to_string(checksPassed) +
               " checks passed, final hash " + ReplayFile::hashText(finalHash) + ".";
    // Both states mean that no result was reached. They leave the switch for the common text
    // below.
    case State::LOADED:
    case State::PLAYING: break;
    }
    return "Replay: Not played.";
}

} // namespace tq
