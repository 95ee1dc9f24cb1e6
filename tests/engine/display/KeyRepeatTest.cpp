#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/platform/NullBackend.h"
#include "engine/replay/Replay.h"
#include "engine/testing/GameTest.h"
#include "engine/world/Object.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using platform::NullBackend;

// Writes every key event as "FRAME" (counted from 1 at its first step) + p (press), R (repeated
// press) or r (release), then B for B, > for any other key but A, and characters typed as
// "'c'"; moves right a cell per press, so that the world's hash follows them.
class KeyLog : public Object {
public:
    KeyLog() { setType("KeyLog"); }
    int eventHandler(const Event* event) override {
        if (event->getType() == STEP_EVENT) {
            ++frame;
            return 0;
        }
        std::string entry;
        if (event->getType() == KEYBOARD_EVENT) {
            const auto* key = static_cast<const EventKeyboard*>(event);
            const bool pressed = key->getKeyboardAction() == KeyboardAction::PRESSED;
            EXPECT_FALSE(!pressed && key->isRepeat()) << "a release flagged as a repeat";
            entry = std::to_string(frame) + (pressed ? (key->isRepeat() ? "R" : "p") : "r");
            if (key->getKey() != KeyboardKey::A) {
                entry += key->getKey() == KeyboardKey::B ? "B" : ">";
            }
            if (pressed) {
                setPosition(getPosition() + Vector(1, 0));
            }
        } else if (event->getType() == TEXT_EVENT) {
            entry = "'" + static_cast<const EventText*>(event)->getUtf8() + "'";
        } else {
            return 0;
        }
        text += (text.empty() ? "" : " ") + entry;
        return 1;
    }
    int frame = 0;
    std::string text;
};

using KeyRepeatTest = GameTest;

// A scripted event for frame `frame` (the first frame is 1).
struct Scripted {
    int frame;
    platform::InputEvent event;
};

platform::InputEvent press(KeyboardKey key = KeyboardKey::A) {
    return NullBackend::keyPressed(key);
}
platform::InputEvent release(KeyboardKey key = KeyboardKey::A) {
    return NullBackend::keyReleased(key);
}

TEST_F(KeyRepeatTest, HeldKeysRepeatOnTheGamesFrames) {
    struct Case {
        const char* name;
        // -1: setKeyRepeat(true), the display's own repeats.
        int delay;
        int interval;
        std::vector<Scripted> script;
        int frames;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"held from the first frame", 3, 2, {{1, press()}}, 10, "1p 4R 6R 8R 10R"},
        {"every frame", 1, 1, {{1, press()}, {4, release()}}, 8, "1p 2R 3R 4r"},
        {"released on the frame a repeat is due", 3, 2, {{2, press()}, {5, release()}}, 9, "2p 5r"},
        {"pressed again: the delay starts again",
         2,
         3,
         {{1, press()}, {2, release()}, {3, press()}},
         9,
         "1p 2r 3p 5R 8R"},
        {"a tap makes none", 1, 1, {{2, press()}, {2, release()}}, 5, "2p 2r"},
        {"two keys, each on its own clock",
         2,
         2,
         {{1, press()}, {2, press(KeyboardKey::B)}, {6, release()}},
         8,
         "1p 2pB 3R 4RB 5R 6r 6RB 8RB"},
        {"the display's repeats are dropped",
         4,
         4,
         {{1, press()}, {2, press()}, {3, press()}, {3, NullBackend::textEntered('a')}},
         5,
         "1p 5R"},
        {"off (0, 0): one press", 0, 0, {{1, press()}}, 6, "1p"},
        {"the display's own repeats are flagged",
         -1,
         0,
         {{1, press()}, {2, press()}, {3, press()}, {4, release()}, {5, press()}},
         6,
         "1p 2R 3R 4r 5p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* log = new KeyLog();
        InputManager& input = InputManager::getInstance();
        if (c.delay < 0) {
            input.setKeyRepeat(true);
        } else {
            ASSERT_EQ(input.setKeyRepeat(c.delay, c.interval), 0);
        }
        const long long start = screen().getPresentCount();
        for (const Scripted& s : c.script) {
            screen().queueInputAt(start + s.frame - 1, s.event);
        }
        runFrames(c.frames);
        EXPECT_EQ(log->text, c.expected);
        input.setKeyRepeat(false);
        input.releaseAllKeys();
        WorldManager::getInstance().markForDelete(log);
        runFrames(1);
    }
}

// A repeat types its key's character again; a key that typed none repeats
// alone.
TEST_F(KeyRepeatTest, RepeatsTypeTheCharacterOfTheirPress) {
    auto* log = new KeyLog();
    ASSERT_EQ(InputManager::getInstance().setKeyRepeat(2, 1), 0);
    pressKey(KeyboardKey::A);
    queueInput(NullBackend::textEntered(U'\u00e9'));
    pressKey(KeyboardKey::B);
    runFrames(4);
    EXPECT_EQ(log->text, "1p '\u00e9' 1pB 3R '\u00e9' 3RB 4R '\u00e9' 4RB");
}

// Releases made while another window has the focus never arrive: the keys
// count as released and stop repeating; pressed again, they start over.
TEST_F(KeyRepeatTest, LosingTheFocusStopsTheRepeats) {
    auto* log = new KeyLog();
    ASSERT_EQ(InputManager::getInstance().setKeyRepeat(1, 1), 0);
    pressKey(KeyboardKey::A);
    runFrames(2);
    platform::InputEvent focusLost;
    focusLost.kind = platform::InputEvent::Kind::FOCUS_LOST;
    queueInput(focusLost);
    runFrames(3);
    EXPECT_FALSE(InputManager::getInstance().isKeyDown(KeyboardKey::A));
    pressKey(KeyboardKey::A);
    runFrames(2);
    EXPECT_EQ(log->text, "1p 2R 6p 7R");
}

TEST_F(KeyRepeatTest, SettingsOutOfRangeAreRefusedAndLogged) {
    InputManager& input = InputManager::getInstance();
    ASSERT_EQ(input.setKeyRepeat(5, 2), 0);
    EXPECT_TRUE(input.isKeyRepeat());
    EXPECT_FALSE(screen().getKeyRepeat()) << "the display's own repeats are off";
    for (const auto& [delay, interval] :
         std::vector<std::pair<int, int>>{{0, 3}, {3, 0}, {-1, 2}, {2, -5}}) {
        EXPECT_EQ(input.setKeyRepeat(delay, interval), -1);
    }
    EXPECT_EQ(input.getKeyRepeatDelay(), 5);
    EXPECT_EQ(input.getKeyRepeatInterval(), 2);
    EXPECT_TRUE(logContains("InputManager: Key repeat needs a delay and an interval of at least "
                            "one frame, or both 0 for none (asked 3 and 0)."));
    // The display's own repeats replace the engine's, and the other way round.
    input.setKeyRepeat(true);
    EXPECT_EQ(input.getKeyRepeatDelay(), 0);
    EXPECT_TRUE(screen().getKeyRepeat());
    ASSERT_EQ(input.setKeyRepeat(1, 1), 0);
    EXPECT_FALSE(screen().getKeyRepeat());
    ASSERT_EQ(input.setKeyRepeat(0, 0), 0);
    EXPECT_FALSE(input.isKeyRepeat());
}

// Repeats are made from the recorded presses and releases and the frame
// count, so a replay makes the very same ones and every check passes.
class KeyRepeatReplayTest : public EngineTest {
protected:
    void TearDown() override {
        GameManager::getInstance().shutDown();
        Replay::reset();
        DisplayManager::getInstance().setBackend(nullptr);
        EngineTest::TearDown();
    }

    // Thirty frames of a game with key repeats every `interval` frames after
    // 4, scripted or played back: what its key log wrote.
    std::string run(const ReplayOptions& options, bool script, int interval = 3) {
        EXPECT_EQ(Replay::install(options, "repeats"), 0);
        auto owned = std::make_unique<NullBackend>();
        if (script) {
            owned->queueInputAt(2, NullBackend::keyPressed(KeyboardKey::RIGHT));
            owned->queueInputAt(3, NullBackend::keyPressed(KeyboardKey::A));
            owned->queueInputAt(3, NullBackend::textEntered('a'));
            owned->queueInputAt(9, NullBackend::keyReleased(KeyboardKey::A));
            owned->queueInputAt(20, NullBackend::keyReleased(KeyboardKey::RIGHT));
        }
        EXPECT_EQ(DisplayManager::getInstance().setBackend(std::move(owned)), 0);
        GameManager& game = GameManager::getInstance();
        game.setGameOver(false);
        game.startUp();
        InputManager::getInstance().setKeyRepeat(4, interval);
        auto* log = new KeyLog();
        for (int i = 0; i < 30 && !game.getGameOver(); ++i) {
            game.runFrame();
        }
        const std::string text = log->text;
        game.shutDown();
        status = Replay::finish();
        DisplayManager::getInstance().setBackend(nullptr);
        return text;
    }
    int status = 0;
};

TEST_F(KeyRepeatReplayTest, AReplayMakesTheSameRepeats) {
    ReplayOptions recording;
    recording.recordPath = "repeats.replay";
    recording.checkEvery = 5;
    const std::string recorded = run(recording, true);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(recorded, "3p> 4p 'a' 7R> 8R 'a' 10r 10R> 13R> 16R> 19R> 21r>");
    // Only the display's events are in the file, not the repeats.
    const std::string file = readFile(workDir / "repeats.replay");
    std::size_t presses = 0;
    for (auto at = file.find(" kp "); at != std::string::npos; at = file.find(" kp ", at + 1)) {
        ++presses;
    }
    EXPECT_EQ(presses, 2u) << file;

    ReplayOptions playing;
    playing.replayPath = "repeats.replay";
    playing.fast = true;
    EXPECT_EQ(run(playing, false), recorded);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(logContains("Replay: Finished at frame 30: 6 checks passed"));

    // The checks see the repeats: played at another rate, it diverges.
    run(playing, false, 2);
    EXPECT_NE(status, 0);
}

} // namespace
} // namespace tq::test
