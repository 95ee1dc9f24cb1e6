#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/NullBackend.h"
#include "engine/replay/Replay.h"
#include "engine/replay/ReplayFile.h"
#include "game/Fish.h"
#include "game/GameSetup.h"
#include "tests/game/GameTest.h"
#include "tests/game/LureOnScreen.h"
#include "tests/game/ReplayGameTest.h"

namespace tq::test {
namespace {

using platform::NullBackend;

// Short recorded rounds of the game, committed under fixtures/replays:
// NAME.replay is the input, NAME.log what playing it must log (the game's
// own lines, then how playback ended). A change to the game that alters play
// makes playback stop at the first check that differs, naming the frame.
// When such a change is intended, record them again (see the README).
const std::string REPLAYS = std::string(TQ_FIXTURES_DIR) + "/replays/";

class ReplayFixtureTest : public ReplayGameTest {
protected:
    // The game as main() runs it, played back headless: finish()'s status.
    int play(const std::string& path) {
        ReplayOptions options;
        options.replayPath = path;
        options.fast = true;
        return playAsMain(options);
    }

    // The lines a replay's .log holds: the game's, and how playback ended.
    std::vector<std::string> playedLines() const {
        std::vector<std::string> lines;
        for (const std::string& m : logMessages()) {
            const bool engine = m.find("Manager") != std::string::npos ||
                                m.rfind("Replay: ", 0) == 0 || m.rfind("Records: ", 0) == 0;
            const bool ending =
                m.rfind("Replay: Finished", 0) == 0 || m.rfind("Replay: Diverged", 0) == 0;
            if (!engine || ending) {
                lines.push_back(m);
            }
        }
        return lines;
    }

    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(ReplayFixtureTest, RecordedRoundsPlayBackWithTheirLogAndFinalHash) {
    for (const char* name : {"catch", "miss", "got-away", "title"}) {
        SCOPED_TRACE(name);
        const std::string expected = readFile(REPLAYS + name + ".log");
        ASSERT_FALSE(expected.empty()) << REPLAYS << name << ".log";
        EXPECT_EQ(play(REPLAYS + name + ".replay"), 0);
        EXPECT_EQ(playedLines(), linesOf(expected));
        Replay::reset();
        DisplayManager::getInstance().setBackend(nullptr);
    }
}

// Records the rounds again, into the source tree. Run on purpose only, with
// --gtest_also_run_disabled_tests --gtest_filter='*RecordFixtureRounds*'.
class RecordFixture : public ReplayFixtureTest {
protected:
    // A catch: cast, wait for the bite, land it, quit.
    void playACatch() {
        run(20);
        press(KeyboardKey::P);
        cast(30);
        waitForBite(30, 3000);
        click(30);
        run(80);
        press(KeyboardKey::Q);
    }

    // Starts the game on the null display, recording to `path` from `seed`.
    void startRecording(const std::string& path, unsigned seed) {
        ReplayOptions options;
        options.recordPath = path;
        options.seedGiven = true;
        options.seed = seed;
        ASSERT_EQ(Replay::install(options, "fishing"), 0);
        auto owned = std::make_unique<NullBackend>();
        screen = owned.get();
        ASSERT_EQ(DisplayManager::getInstance().setBackend(std::move(owned)), 0);
        GameManager::getInstance().setGameOver(false);
        GameManager::getInstance().startUp();
        setUpGame();
    }

    // Records `script` (which drives the frames) to NAME.replay with the
    // seed, then plays it back and keeps what that logs as NAME.log.
    void recordRound(const std::string& name, unsigned seed, const std::function<void()>& script) {
        const std::string path = REPLAYS + name + ".replay";
        ASSERT_NO_FATAL_FAILURE(startRecording(path, seed));
        script();
        GameManager::getInstance().shutDown();
        ASSERT_EQ(Replay::finish(), 0);
        DisplayManager::getInstance().setBackend(nullptr);

        ASSERT_EQ(play(path), 0);
        std::ofstream log(REPLAYS + name + ".log", std::ios::binary);
        for (const std::string& line : playedLines()) {
            log << line << "\n";
        }
    }

    void run(int count) {
        for (int i = 0; i < count && !GameManager::getInstance().getGameOver(); ++i) {
            GameManager::getInstance().runFrame();
        }
    }
    void press(KeyboardKey key) {
        screen->queueInput(NullBackend::keyPressed(key));
        run(1);
        screen->queueInput(NullBackend::keyReleased(key));
        run(1);
    }
    int lureRow(int column) const { return test::lureRow(*screen, column); }
    // Aims with a sweep of the mouse, charges and casts; the lure's row.
    int cast(int column) {
        for (int x = 40; x != column; x += column < 40 ? -2 : 2) {
            screen->queueInput(NullBackend::mouseMoved(Vector(static_cast<float>(x), 12.0f)));
            run(1);
        }
        const Vector aim(static_cast<float>(column), 12.0f);
        screen->queueInput(NullBackend::mouseMoved(aim));
        run(1);
        screen->queueInput(NullBackend::mousePressed(aim));
        run(9);
        screen->queueInput(NullBackend::mousePressed(aim));
        run(30);
        return lureRow(column);
    }
    // Frames until the lure is hidden by a biting fish, at most `limit`.
    void waitForBite(int column, int limit) {
        const int row = lureRow(column);
        for (int waited = 0; waited < limit && lureRow(column) == row; ++waited) {
            run(1);
        }
    }
    void click(int column) {
        screen->queueInput(NullBackend::mousePressed(Vector(static_cast<float>(column), 12.0f)));
        run(1);
    }

    NullBackend* screen = nullptr;
};

// Escape and P mashed together in one frame, recorded and played back: one
// game while recording, the same frames on playback, and Q still quits.
TEST_F(RecordFixture, KeysMashedInOneFramePlayOneGameAndReplayAlike) {
    const std::string path = (workDir / "mashed.replay").string();
    ASSERT_NO_FATAL_FAILURE(startRecording(path, 2));
    GameManager& game = GameManager::getInstance();
    press(KeyboardKey::P);
    for (int i = 0; i < 8; ++i) {
        screen->queueInput(NullBackend::keyPressed(KeyboardKey::ESCAPE));
        screen->queueInput(NullBackend::keyPressed(KeyboardKey::P));
    }
    run(40);
    EXPECT_TRUE(all("GameStart").empty());
    EXPECT_EQ(all("PlayShell").size(), 1u);
    EXPECT_EQ(all("Reticle").size(), 1u);
    EXPECT_EQ(fish().size(), 3u);
    press(KeyboardKey::Q);
    EXPECT_TRUE(game.getGameOver());
    game.shutDown();
    ASSERT_EQ(Replay::finish(), 0);
    DisplayManager::getInstance().setBackend(nullptr);

    EXPECT_EQ(play(path), 0);
    const std::vector<std::string> played = playedLines();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().rfind("Replay: Finished", 0), 0u) << played.back();
    for (const std::string& line : logMessages()) {
        EXPECT_EQ(line.find("World full"), std::string::npos) << line;
    }
}

// The session's catches are a check of the game's own: the recording holds
// the count where it changed, and playback compares it after every frame.
TEST_F(RecordFixture, ARecordedCatchKeepsItsCountAndPlaysBack) {
    const std::string path = (workDir / "catch.replay").string();
    ASSERT_NO_FATAL_FAILURE(startRecording(path, 3));
    EXPECT_TRUE(Replay::isRecording());
    playACatch();
    GameManager::getInstance().shutDown();
    ASSERT_EQ(Replay::finish(), 0);
    DisplayManager::getInstance().setBackend(nullptr);

    ReplayFile file;
    std::string error;
    ASSERT_EQ(ReplayFile::parse(readFile(path), file, error), 0) << error;
    std::vector<std::int64_t> counts;
    for (const ReplayFile::Value& value : file.values) {
        EXPECT_EQ(value.name, "caught");
        counts.push_back(value.value);
    }
    EXPECT_EQ(counts, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(play(path), 0);
    EXPECT_EQ(playedLines().back().rfind("Replay: Finished", 0), 0u) << playedLines().back();
}

TEST_F(RecordFixture, DISABLED_RecordFixtureRounds) {
    recordRound("catch", 3, [this] { playACatch(); });
    // A miss: the lure pulled in before anything bites.
    recordRound("miss", 1, [this] {
        run(10);
        press(KeyboardKey::P);
        cast(50);
        run(5);
        click(50);
        run(80);
        press(KeyboardKey::Q);
    });
    // A bite left too long: the fish gets away.
    recordRound("got-away", 3, [this] {
        press(KeyboardKey::P);
        cast(30);
        waitForBite(30, 3000);
        run(120);
        press(KeyboardKey::Q);
    });
    // The title alone, its animation running, until Q.
    recordRound("title", 1, [this] {
        run(150);
        press(KeyboardKey::Q);
    });
}

} // namespace
} // namespace tq::test
