/*
 * Runs small games without a real display, records them to files, plays the files back and
 * compares finish()'s status, the last "Replay: " log line and at times the last screen. Runs that
 * step frames install the replay before startUp(), create their objects after it, and call
 * finish() after shutDown(). The manager, display, replay and random source are shared by the
 * whole process, so state carries from one run to the next unless it is reset. Tests force a
 * divergence by changing a rule variable between recording and playback, or by adding an object
 * the recording lacked.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/Random.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/NullBackend.h"
#include "engine/replay/Replay.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/WorldHash.h"
#include "engine/types/Utf8.h"
#include "engine/world/Object.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using platform::NullBackend;

// How far a walker moves a frame: a game rule a test can change.
float stride = 1.0f;
// The walker's type, which a divergence names.
std::string walkerType = "Walker";
// What a click scores: a rule that changes nothing in the world.
int points = 1;
// Kept outside the objects, so the world checks do not see it; it is compared only when a test
// registers it with Replay::addCheck(). It also carries over from a recording into the playback
// after it.
std::int64_t score = 0;

// Walks while an arrow key is held, jumps to a click, ends the game on Q.
class Walker : public Object {
public:
    // The type is read once, here, so a test has to change walkerType before the Walker is
    // created.
    Walker() { setType(walkerType); }
    int eventHandler(const Event* event) override {
        if (event->getType() == KEYBOARD_EVENT) {
            const auto* key = static_cast<const EventKeyboard*>(event);
            const bool pressed = key->getKeyboardAction() == KeyboardAction::PRESSED;
            if (key->getKey() == KeyboardKey::Q && pressed) {
                GameManager::getInstance().setGameOver();
            } else if (key->getKey() == KeyboardKey::RIGHT) {
                // The velocity stays until the release sets it to zero, so one press moves the
                // walker over many frames. The stride is read at the press, which is how a changed
                // stride shows up in a playback.
                setVelocity(Vector(pressed ? stride : 0.0f, 0.0f));
            }
            return 1;
        }
        if (event->getType() == MOUSE_EVENT) {
            const auto* mouse = static_cast<const EventMouse*>(event);
            if (mouse->getMouseAction() == MouseAction::CLICKED) {
                setPosition(mouse->getMousePosition());
                score += points;
            }
            return 1;
        }
        return 0;
    }
};

class ReplayPlaybackTest : public EngineTest {
protected:
    void SetUp() override {
        // The rule variables outlive a test, so each test starts by setting them back; otherwise a
        // stride of 2 would leak into the next recording.
        EngineTest::SetUp();
        stride = 1.0f;
        points = 1;
        walkerType = "Walker";
        score = 0;
    }
    void TearDown() override {
        // A failed ASSERT leaves a test midway, so a running game, an installed replay, a backend
        // or a grid of another size may still be in place here. 78 x 24 is the grid the other
        // tests expect.
        GameManager::getInstance().shutDown();
        Replay::reset();
        DisplayManager::getInstance().setBackend(nullptr);
        DisplayManager::getInstance().setGridSize(78, 24);
        EngineTest::TearDown();
    }

    // Records a short walk of `frames` frames (the last one's input a Q
    // when `quit`) to `path`, checking every 10 frames.
    void record(const std::string& path, int frames = 45, const std::string& game = "walker") {
        ReplayOptions options;
        options.recordPath = path;
        options.checkEvery = 10;
        // A failed ASSERT returns from record() only; the test that called it goes on.
        ASSERT_EQ(Replay::install(options, game), 0);
        auto owned = std::make_unique<NullBackend>();
        // The display takes ownership below, so this plain pointer is kept for queueing input. It
        // is not used once the backend is replaced.
        NullBackend* screen = owned.get();
        ASSERT_EQ(DisplayManager::getInstance().setBackend(std::move(owned)), 0);
        // The queue counts from 0 and the recording from 1: input queued at 2 is recorded in frame
        // 3, the click queued at 12 in frame 13. The two inputs at 14 put a key and a mouse event
        // in the same frame.
        screen->queueInputAt(2, NullBackend::keyPressed(KeyboardKey::RIGHT));
        screen->queueInputAt(8, NullBackend::keyReleased(KeyboardKey::RIGHT));
        screen->queueInputAt(12, NullBackend::mousePressed(Vector(30.5f, 7.25f)));
        screen->queueInputAt(14, NullBackend::keyPressed(KeyboardKey::RIGHT));
        screen->queueInputAt(14, NullBackend::mouseMoved(Vector(3.0f, 4.0f)));
        screen->queueInputAt(30, NullBackend::keyReleased(KeyboardKey::RIGHT));
        GameManager& manager = GameManager::getInstance();
        // An earlier run in this process may have left the game over flag set.
        manager.setGameOver(false);
        manager.startUp();
        // No pointer is kept: the object reaches the world through its base class and gets its
        // events from there.
        new Walker;
        // Frames are stepped by hand, so the recording ends after exactly this many and not
        // through a rule of the game.
        for (int i = 0; i < frames; ++i) {
            manager.runFrame();
        }
        manager.shutDown();
        ASSERT_EQ(Replay::finish(), 0);
        DisplayManager::getInstance().setBackend(nullptr);
    }

    // Plays `path` back headless, as fast as it goes: finish()'s status.
    // `alsoCreate` adds objects of rules the recording never had.
    int play(const std::string& path, const std::string& game = "walker", bool fast = true,
             const std::function<void()>& alsoCreate = {}) {
        ReplayOptions options;
        options.replayPath = path;
        options.fast = fast;
        // EXPECT, since ASSERT needs a function that returns void. A file that is going to be
        // refused gives 0 here as well; the refusal comes out in finish()'s status.
        EXPECT_EQ(Replay::install(options, game), 0);
        GameManager& manager = GameManager::getInstance();
        manager.setGameOver(false);
        manager.startUp();
        new Walker;
        // Extra objects come after the Walker, once the manager has started, so they take part
        // from the first frame.
        if (alsoCreate) {
            alsoCreate();
        }
        // Nothing here counts frames: the run ends when the playback or an object ends the game.
        manager.run();
        manager.shutDown();
        // No backend was set above, so this is whichever one the playback put in place. It has to
        // be read before setBackend(nullptr) below; with no NullBackend there, the text is left
        // empty.
        const auto* screen =
            dynamic_cast<const NullBackend*>(DisplayManager::getInstance().getBackend());
        lastScreen = screen != nullptr ? screen->getShownText() : std::string();
        const int status = Replay::finish();
        DisplayManager::getInstance().setBackend(nullptr);
        return status;
    }
    // The last frame the display showed in play().
    std::string lastScreen;

    // The log lines that start with "Replay: ".
    std::vector<std::string> replayLines() const {
        std::vector<std::string> lines;
        for (const std::string& message : logMessages()) {
            if (message.rfind("Replay: ", 0) == 0) {
                lines.push_back(message);
            }
        }
        return lines;
    }
    // The last such line.
    std::string lastReplayLine() const {
        const std::vector<std::string> lines = replayLines();
        return lines.empty() ? std::string() : lines.back();
    }
};

// Default options make install() succeed and change nothing: no frame tap, pacing still on, and a
// frame runs without a single replay line in the log.
TEST_F(ReplayPlaybackTest, NoFlagsInstallNothing) {
    ASSERT_EQ(Replay::install(ReplayOptions(), "walker"), 0);
    EXPECT_EQ(GameManager::getInstance().getFrameTap(), nullptr);
    EXPECT_TRUE(GameManager::getInstance().isPaced());
    EXPECT_FALSE(Replay::isPlaying());
    ASSERT_EQ(DisplayManager::getInstance().setBackend(std::make_unique<NullBackend>()), 0);
    GameManager::getInstance().startUp();
    GameManager::getInstance().runFrame();
    GameManager::getInstance().shutDown();
    EXPECT_EQ(Replay::finish(), 0);
    EXPECT_TRUE(replayLines().empty());
}

TEST_F(ReplayPlaybackTest, PlaybackRepeatsTheRecordedRunAndPassesEveryCheck) {
    record("walk.replay");
    const std::string recorded = lastReplayLine();
    ASSERT_EQ(recorded.rfind("Replay: Recorded 45 frames to 'walk.replay', final hash ", 0), 0u)
        << recorded;
    // The line ends in 16 characters of hash and a full stop, so starting 17 from the end and
    // taking 16 leaves the stop out.
    const std::string hash = recorded.substr(recorded.size() - 17, 16);

    ReplayFile file;
    std::string error;
    ASSERT_EQ(ReplayFile::parse(readFile(workDir / "walk.replay"), file, error), 0) << error;
    EXPECT_EQ(file.game, "walker");
    // No seed was given, and a recording then uses 1.
    EXPECT_EQ(file.seed, 1u);
    EXPECT_EQ(file.events.size(), 6u);
    EXPECT_EQ(file.events.front().frame, 3);
    // 45 frames checked every 10 give checks at 10, 20, 30 and 40; the last five frames are
    // covered by the final hash.
    EXPECT_EQ(file.checks.size(), 4u);
    EXPECT_EQ(file.endFrame, 45);

    EXPECT_EQ(play("walk.replay"), 0);
    EXPECT_EQ(lastReplayLine(),
              "Replay: Finished at frame 45: 4 checks passed, final hash " + hash + ".");
}

// A game's own value is compared after every frame: a rule that changes
// the score and nothing in the world is caught at the frame of the click
// (the recording's 13th), named, where every world check would pass.
TEST_F(ReplayPlaybackTest, AGameValueThatDiffersStopsPlaybackAtItsFrameNamingIt) {
    // Registered before record(), so that the recording holds the value.
    const auto scored = [] { return Replay::addCheck("score", [] { return score; }); };
    ASSERT_EQ(scored(), 0);
    EXPECT_FALSE(Replay::isRecording());
    record("walk.replay");
    ReplayFile file;
    std::string error;
    ASSERT_EQ(ReplayFile::parse(readFile(workDir / "walk.replay"), file, error), 0) << error;
    // A value is written when it changes, not every frame: 0 at frame 1, then 1 at the click in
    // frame 13, so 45 frames give two entries.
    ASSERT_EQ(file.values.size(), 2u);
    EXPECT_EQ(file.values[0].frame, 1);
    EXPECT_EQ(file.values[1].frame, 13);
    EXPECT_EQ(file.values[1].name, "score");
    EXPECT_EQ(file.values[1].value, 1);

    struct Case {
        const char* name;
        int points;
        bool checked;
        int status;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"same rules", 1, true, 0, "Replay: Finished at frame 45: 4 checks passed, final hash "},
        {"changed rules", 5, true, Replay::EXIT_DIVERGED,
         "Replay: Diverged at frame 13: game value 'score' is 5, recorded 1."},
        {"value no longer given", 1, false, Replay::EXIT_DIVERGED,
         "Replay: Diverged at frame 1: the game gives no value 'score', recorded 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        points = c.points;
        // The recording left the score at 1. Without this reset the playback would already differ
        // at frame 1, where 0 was recorded. With 5 points a click it goes from 0 to 5 at frame 13,
        // against the recorded 1.
        score = 0;
        // A check does not carry over from one run to the next, so each row that wants it
        // registers it again. The last row relies on this to play without it.
        if (c.checked) {
            ASSERT_EQ(scored(), 0);
        }
        EXPECT_EQ(play("walk.replay"), c.status);
        EXPECT_EQ(lastReplayLine().rfind(c.line, 0), 0u) << lastReplayLine();
    }
}

// Recordings made without values (all made before they existed) play as
// before, whatever values the game adds now.
TEST_F(ReplayPlaybackTest, ARecordingWithoutValuesComparesTheWorldAlone) {
    record("walk.replay");
    // Lines that hold a game value start with "v ".
    EXPECT_EQ(readFile(workDir / "walk.replay").find("\nv "), std::string::npos);
    // The score goes from the 1 left by the recording to 6 at the click, and the playback must
    // still pass.
    points = 5;
    ASSERT_EQ(Replay::addCheck("score", [] { return score; }), 0);
    EXPECT_EQ(play("walk.replay"), 0);
    EXPECT_EQ(lastReplayLine().rfind("Replay: Finished at frame 45: 4 checks passed", 0), 0u)
        << lastReplayLine();
}

// Refused are an empty name, a name with a space and a missing function.
TEST_F(ReplayPlaybackTest, ChecksTakeNamesAFileCanHold) {
    const auto value = [] { return std::int64_t{0}; };
    EXPECT_EQ(Replay::addCheck("", value), -1);
    EXPECT_EQ(Replay::addCheck("two words", value), -1);
    EXPECT_EQ(Replay::addCheck("level", nullptr), -1);
    EXPECT_TRUE(logContains("Replay: Check name 'two words' refused"));
    // Fills the table to its limit of 64; the refused calls above must not have taken a place. A
    // 65th name then fails, a name already present still works, and removing one makes room for
    // one more.
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(Replay::addCheck("v" + std::to_string(i), value), 0);
    }
    EXPECT_EQ(Replay::addCheck("one-too-many", value), -1);
    EXPECT_EQ(Replay::addCheck("v0", value), 0) << "a name again replaces its function";
    Replay::removeCheck("v0");
    EXPECT_EQ(Replay::addCheck("one-more", value), 0);
}

// The recording state begins with install(), before any frame has run, and reset() ends it without
// a finish().
TEST_F(ReplayPlaybackTest, IsRecordingWhileARecordingIsInstalled) {
    ReplayOptions options;
    options.recordPath = "walk.replay";
    ASSERT_EQ(Replay::install(options, "walker"), 0);
    EXPECT_TRUE(Replay::isRecording());
    EXPECT_FALSE(Replay::isPlaying());
    Replay::reset();
    EXPECT_FALSE(Replay::isRecording());
}

// The walker starts moving in frame 3, so a stride of 2 puts it elsewhere at once, but the world
// is compared only at checks. The divergence is therefore reported at frame 10, the first of them.
TEST_F(ReplayPlaybackTest, AChangedRuleStopsPlaybackAtTheFirstCheckNamingTheObject) {
    record("walk.replay");
    stride = 2.0f;
    EXPECT_EQ(play("walk.replay"), Replay::EXIT_DIVERGED);
    const std::string line = lastReplayLine();
    // The match stops before the id's number, so the test does not depend on how ids are handed
    // out.
    EXPECT_EQ(line.rfind("Replay: Diverged at frame 10: first differing object Walker (id ", 0), 0u)
        << line;
    EXPECT_NE(line.find("object 1 of 1."), std::string::npos) << line;
    // Over the last frame, on its bottom rows.
    EXPECT_NE(lastScreen.find("\n Replay: Diverged at frame 10: first differing object Walker"),
              std::string::npos)
        << lastScreen;
}

// The ending is wrapped by characters, not bytes: a UTF-8 name is drawn
// whole, a cell a code point.
TEST_F(ReplayPlaybackTest, TheEndingDrawsUtf8NamesACodePointACell) {
    walkerType = "P\u00eacheur\u2500\u2557\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
    DisplayManager& display = DisplayManager::getInstance();
    // Set before recording, so the file holds this grid and the playback on it is not refused.
    ASSERT_EQ(display.setGridSize(24, 20), 0);
    record("walk.replay");
    stride = 2.0f;
    EXPECT_EQ(play("walk.replay"), Replay::EXIT_DIVERGED);
    ASSERT_EQ(display.setGridSize(78, 24), 0);
    // The screen adds this prompt to the logged line.
    const std::string said = lastReplayLine() + " Press a key to close.";
    ASSERT_NE(said.find(walkerType), std::string::npos) << said;

    std::vector<std::string> rows;
    // Splits the screen at its newlines; the last row ends in one as well.
    for (std::size_t at = 0; at < lastScreen.size();) {
        const std::size_t end = lastScreen.find('\n', at);
        rows.push_back(lastScreen.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(rows.size(), 20u);
    // Every row is 24 cells; the ending's rows, margins trimmed, read as
    // the line logged.
    std::string shown;
    for (const std::string& row : rows) {
        EXPECT_EQ(countCodePoints(row), 24u) << row;
        // Skips the game's own rows until the ending begins. Once something is collected, later
        // rows are taken even though they lack the prefix.
        if (row.find("Replay: ") == std::string::npos && shown.empty()) {
            continue;
        }
        const std::size_t last = row.find_last_not_of(' ');
        // Drops the one-cell left margin and the padding on the right. For " abc  " last is 3, and
        // three bytes from index 1 give "abc". Rows are joined by a space, since the wrapping
        // broke the line at one.
        shown += (shown.empty() ? "" : " ") + row.substr(1, last);
    }
    EXPECT_EQ(shown, said) << lastScreen;
}

// Lines reach the file as frames end: a copy taken while the game runs, as
// a kill would leave it, plays to its last check and says so, on screen
// as well.
TEST_F(ReplayPlaybackTest, ARecordingCutShortPlaysToItsLastCheck) {
    ReplayOptions options;
    options.recordPath = "walk.replay";
    options.checkEvery = 10;
    ASSERT_EQ(Replay::install(options, "walker"), 0);
    auto owned = std::make_unique<NullBackend>();
    owned->queueInputAt(2, NullBackend::keyPressed(KeyboardKey::RIGHT));
    owned->queueInputAt(24, NullBackend::keyReleased(KeyboardKey::RIGHT));
    ASSERT_EQ(DisplayManager::getInstance().setBackend(std::move(owned)), 0);
    GameManager& game = GameManager::getInstance();
    game.setGameOver(false);
    game.startUp();
    new Walker;
    // 25 frames checked every 10 leave checks at 10 and 20, and the key release queued at 24 lands
    // in frame 25, after the last check.
    for (int i = 0; i < 25; ++i) {
        game.runFrame();
    }
    {
        // Copied before shutDown() and finish(), so the end line is not there yet. The block
        // closes the copy, which flushes it before it is read back.
        std::ofstream killed(workDir / "killed.replay", std::ios::binary);
        killed << readFile(workDir / "walk.replay");
    }
    game.shutDown();
    ASSERT_EQ(Replay::finish(), 0);
    DisplayManager::getInstance().setBackend(nullptr);
    const std::string killed = readFile(workDir / "killed.replay");
    // The release of frame 25 is in the copy, so events were written as their frames ended.
    // Playback still stops at 20, since no later check could confirm what follows.
    EXPECT_NE(killed.find("\ne 25 kr "), std::string::npos) << killed;

    EXPECT_EQ(play("killed.replay"), Replay::EXIT_CUT_SHORT);
    const std::string ending = "Replay: Recording ends without its end line; played to its last "
                               "check at frame 20 (2 checks passed).";
    EXPECT_EQ(lastReplayLine(), ending);
    EXPECT_NE(lastScreen.find(" Replay: Recording ends without its end line;"), std::string::npos)
        << lastScreen;
}

// Ctrl-C or a kill during playback stops it; the game did not part from
// the recording.
TEST_F(ReplayPlaybackTest, AStopSignalStopsPlaybackWithoutADivergence) {
    record("walk.replay");
    class Interrupter : public Object {
    public:
        int eventHandler(const Event* event) override {
            // The seventh step comes before the first check at frame 10, so no world check gets to
            // compare the added object.
            if (event->getType() == STEP_EVENT && ++steps == 7) {
                // raise() runs the signal's handler before it returns. The default action would
                // end the test program, so a handler has to be installed by now.
                std::raise(SIGTERM);
            }
            return 0;
        }
        int steps = 0;
    };
    EXPECT_EQ(play("walk.replay", "walker", true, [] { new Interrupter; }), 0);
    EXPECT_EQ(lastReplayLine(), "Replay: Stopped by a stop signal at frame 7.");
}

TEST_F(ReplayPlaybackTest, ThePlayersOwnQLeavesPlaybackWithoutReachingTheGame) {
    record("walk.replay", 45);
    // Played back with a Q the recording never had: the game ends at once.
    ReplayOptions options;
    options.replayPath = "walk.replay";
    ASSERT_EQ(Replay::install(options, "walker"), 0);
    // play() gives no way to queue keys, so this test supplies its own screen. Input queued at 0
    // arrives in frame 1.
    auto owned = std::make_unique<NullBackend>();
    owned->queueInputAt(0, NullBackend::keyPressed(KeyboardKey::Q));
    ASSERT_EQ(DisplayManager::getInstance().setBackend(std::move(owned)), 0);
    GameManager& game = GameManager::getInstance();
    game.setGameOver(false);
    game.startUp();
    new Walker;
    // The playback is not started with fast, so pacing is switched off by hand to save real time.
    // It has to be switched on again, since the manager is shared with the tests that follow.
    game.setPaced(false);
    game.run();
    game.setPaced(true);
    game.shutDown();
    // The player's own Q leaves playback; it never reaches the game.
    EXPECT_EQ(Replay::finish(), 0);
    EXPECT_EQ(lastReplayLine(), "Replay: Stopped by the player at frame 1.");
}

// Ends the game at its fifth step: a rule the recording never had.
class Timer : public Object {
public:
    Timer() { setType("Timer"); }
    int eventHandler(const Event* event) override {
        if (event->getType() == STEP_EVENT && ++steps == 5) {
            GameManager::getInstance().setGameOver();
        }
        return 0;
    }

private:
    int steps = 0;
};

// The Timer ends the game at frame 5, ahead of the first check at 10, so it is the early end that
// is reported and not a differing world.
TEST_F(ReplayPlaybackTest, AGameThatEndsBeforeTheRecordingDiverges) {
    record("walk.replay", 45);
    EXPECT_EQ(play("walk.replay", "walker", true, [] { new Timer; }), Replay::EXIT_DIVERGED);
    const std::string line = lastReplayLine();
    EXPECT_EQ(line, "Replay: Diverged at frame 5: the game ended at frame 5, the recording at "
                    "frame 45.");
}

// A game on a grid of its own records that grid, plays back on it, and
// is refused on another.
TEST_F(ReplayPlaybackTest, TheChosenGridIsRecordedAndMustMatch) {
    DisplayManager& display = DisplayManager::getInstance();
    ASSERT_EQ(display.setGridSize(40, 20), 0);
    record("small.replay");
    // The grid is a header line of its own, width first.
    EXPECT_NE(readFile(workDir / "small.replay").find("\ngrid 40 20\n"), std::string::npos);
    EXPECT_EQ(play("small.replay"), 0);
    // The same file that just passed is refused once the grid differs, so the grid alone decides.
    ASSERT_EQ(display.setGridSize(78, 24), 0);
    EXPECT_EQ(play("small.replay"), Replay::EXIT_REFUSED);
    EXPECT_EQ(lastReplayLine(), "Replay: Refused 'small.replay': recorded on a grid of 40 x 20, "
                                "this game's is 78 x 24.");
}

TEST_F(ReplayPlaybackTest, RefusesFilesThatDoNotFitTheGame) {
    record("walk.replay");
    {
        // Sound in every other way, on a grid this game does not have.
        const std::string text = ReplayFile::headerText("1.0.0", "walker", 80, 24, 1, 10);
        // The end line carries a sum over the text before it, here just the header. With a
        // matching sum the grid is the only thing left to refuse.
        Fnv1a sum;
        sum.add(text.data(), text.size());
        std::ofstream wide(workDir / "wide.replay", std::ios::binary);
        wide << text << ReplayFile::endText(5, 0, sum.value());
    }
    record("other.replay", 5, "another");
    {
        // Cuts inside the first event line: the match is three characters from the newline, and
        // the fourth is the 3 of frame 3. That is ahead of the check at frame 10, so there is
        // nothing to play to and the file is refused instead of being played as cut short.
        std::ofstream cut(workDir / "cut.replay", std::ios::binary);
        const std::string text = readFile(workDir / "walk.replay");
        cut << text.substr(0, text.find("\ne ") + 4);
    }
    // Opening it to read would wait for a writer forever.
    ASSERT_EQ(mkfifo((workDir / "fifo.replay").c_str(), 0600), 0);
    struct Case {
        const char* file;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"missing.replay",
         "Replay: Refused 'missing.replay': cannot open it: No such file or directory."},
        {"cut.replay", "Replay: Refused 'cut.replay': line 7: the file ends without its \"end\" "
                       "line and holds no check to play to."},
        {"fifo.replay", "Replay: Refused 'fifo.replay': it is a FIFO."},
        {".", "Replay: Refused '.': it is a folder."},
        {"wide.replay",
         "Replay: Refused 'wide.replay': recorded on a grid of 80 x 24, this game's is 78 x 24."},
        {"other.replay",
         "Replay: Refused 'other.replay': recorded by the game 'another', not 'walker'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(play(c.file), Replay::EXIT_REFUSED);
        // One line, and not a single frame played.
        const std::vector<std::string> lines = replayLines();
        // Exactly one line, although recordings and earlier rows logged lines too: the log read
        // here holds the latest run only.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.back().rfind(c.line, 0), 0u) << lines.back();
        EXPECT_EQ(GameManager::getInstance().getFrameTap(), nullptr);
    }
}

// install() accepts the path; the failure comes at startUp(), which ends the game before a frame
// runs, and finish() then reports it as the run's status.
TEST_F(ReplayPlaybackTest, RecordingToAnUnwritablePlaceFailsTheRun) {
    ReplayOptions options;
    options.recordPath = (workDir / "no-such-folder" / "x.replay").string();
    ASSERT_EQ(Replay::install(options, "walker"), 0);
    ASSERT_EQ(DisplayManager::getInstance().setBackend(std::make_unique<NullBackend>()), 0);
    GameManager& game = GameManager::getInstance();
    // Cleared first, so that a set flag after startUp() is startUp()'s own doing.
    game.setGameOver(false);
    game.startUp();
    EXPECT_TRUE(game.getGameOver());
    game.shutDown();
    EXPECT_EQ(Replay::finish(), Replay::EXIT_REFUSED);
    EXPECT_EQ(lastReplayLine().rfind("Replay: Cannot record to '", 0), 0u) << lastReplayLine();
}

// A recording keeps the seed the game hands to chooseSeed(). A playback ignores the one handed in,
// 99 here, and returns the recorded 4242, already known after install() and before any startUp().
TEST_F(ReplayPlaybackTest, TheSeedInForceIsRecordedAndRestored) {
    ReplayOptions options;
    options.recordPath = "seeded.replay";
    ASSERT_EQ(Replay::install(options, "walker"), 0);
    // A game with its own generator hands in its seed; it is kept.
    EXPECT_EQ(Replay::chooseSeed(4242u), 4242u);
    ASSERT_EQ(DisplayManager::getInstance().setBackend(std::make_unique<NullBackend>()), 0);
    GameManager& game = GameManager::getInstance();
    game.setGameOver(false);
    game.startUp();
    game.runFrame();
    game.shutDown();
    ASSERT_EQ(Replay::finish(), 0);
    DisplayManager::getInstance().setBackend(nullptr);

    ReplayOptions playback;
    playback.replayPath = "seeded.replay";
    ASSERT_EQ(Replay::install(playback, "walker"), 0);
    EXPECT_EQ(Replay::chooseSeed(99u), 4242u);
    EXPECT_EQ(Replay::getSeed(), 4242u);
    Replay::reset();
}

// Jumps to a cell drawn from the engine's source every step.
class Wanderer : public Object {
public:
    Wanderer() { setType("Wanderer"); }
    int eventHandler(const Event* event) override {
        if (event->getType() == STEP_EVENT) {
            // Each step draws twice, so a position depends on the seed and on how many draws came
            // before it. The ranges keep it on the 78 x 24 grid.
            Random& random = Random::engine();
            setPosition(Vector(static_cast<float>(random.nextInt(0, 77)),
                               static_cast<float>(random.nextInt(0, 23))));
            return 1;
        }
        return 0;
    }
};

TEST_F(ReplayPlaybackTest, TheEngineSourceIsSeededFromTheSeedInForce) {
    struct Case {
        const char* name;
        ReplayOptions options;
        std::uint64_t seed; // 0: left as it was
    };
    ReplayOptions none;
    ReplayOptions seeded;
    seeded.seedGiven = true;
    seeded.seed = 77;
    ReplayOptions recording;
    recording.recordPath = "unused.replay";
    const Case cases[] = {
        {"no flags", none, 0},
        {"--seed", seeded, 77},
        {"--record", recording, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker: a row that must leave the source alone has to find 555 again, while the others
        // must have replaced it as soon as install() returns.
        Random::engine().setSeed(555);
        ASSERT_EQ(Replay::install(c.options, "walker"), 0);
        EXPECT_EQ(Random::engine().getSeed(), c.seed == 0 ? 555u : c.seed);
        Replay::reset();
    }
    // A game's own seed, handed in, seeds the source too.
    ASSERT_EQ(Replay::install(recording, "walker"), 0);
    EXPECT_EQ(Replay::chooseSeed(4242u), 4242u);
    EXPECT_EQ(Random::engine().getSeed(), 4242u);
    Replay::reset();
}

TEST_F(ReplayPlaybackTest, AGameDrawingFromTheEngineSourceReplaysExactly) {
    ReplayOptions options;
    options.recordPath = "wander.replay";
    // 30 frames checked every 5 give six checks, the last on the final frame.
    options.checkEvery = 5;
    ASSERT_EQ(Replay::install(options, "wanderer"), 0);
    ASSERT_EQ(DisplayManager::getInstance().setBackend(std::make_unique<NullBackend>()), 0);
    GameManager& game = GameManager::getInstance();
    game.setGameOver(false);
    game.startUp();
    new Wanderer;
    for (int i = 0; i < 30; ++i) {
        game.runFrame();
    }
    game.shutDown();
    ASSERT_EQ(Replay::finish(), 0);
    DisplayManager::getInstance().setBackend(nullptr);

    // Plays it back as a fresh run would, whose clock seeded the source
    // with something else; `reseed` meddles after install(), as if the
    // source had not been seeded from the recording.
    const auto playBack = [&](bool reseed) {
        // Makes sure a match comes from install() seeding the source, not from a state left by the
        // recording.
        Random::engine().setSeed(Random::clockSeed());
        ReplayOptions playback;
        playback.replayPath = "wander.replay";
        playback.fast = true;
        EXPECT_EQ(Replay::install(playback, "wanderer"), 0);
        if (reseed) {
            // The recording ran without a given seed and so used 1; with 2 the Wanderer lands on
            // other cells. This also shows that startUp() does not seed the source again, as the
            // playback would pass if it did.
            Random::engine().setSeed(2);
        }
        game.setGameOver(false);
        game.startUp();
        new Wanderer;
        game.run();
        game.shutDown();
        const int status = Replay::finish();
        DisplayManager::getInstance().setBackend(nullptr);
        return status;
    };
    EXPECT_EQ(playBack(false), 0) << lastReplayLine();
    EXPECT_EQ(lastReplayLine().rfind("Replay: Finished at frame 30: 6 checks passed", 0), 0u)
        << lastReplayLine();
    // The counterpart of the passing run: it proves that the checks do notice different draws.
    EXPECT_EQ(playBack(true), Replay::EXIT_DIVERGED) << lastReplayLine();
}

} // namespace
} // namespace tq::test
