/*
 * Drives the engine's window with real X input, sent by running xdotool, and checks which events
 * the input manager hands on to objects. SetUp starts the manager, creates a recorder, focuses the
 * window and empties the record, so a test begins with nothing pending. From there a test sends
 * input, pumps getInput until the recorder holds what it waits for, then filters the record by key
 * or mouse action. A Z pressed last marks the end of the input, which is how a test can show that
 * something delivered nothing.
 */
#include "tests/window/WindowTest.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/InputManager.h"
#include "engine/world/Object.h"
#include "tests/window/XAutoRepeat.h"
#include "tests/window/XCloseRequest.h"

namespace tq::test {
namespace {

// A flat copy of one event, so the checks never touch the event after the handler returns. Fields
// that do not belong to its type keep their UNDEFINED or false defaults: a mouse entry has key
// UNDEFINED.
struct Received {
    std::string type;
    KeyboardKey key = KeyboardKey::UNDEFINED;
    KeyboardAction keyAction = KeyboardAction::UNDEFINED;
    bool repeat = false;
    MouseAction mouseAction = MouseAction::UNDEFINED;
    MouseButton button = MouseButton::UNDEFINED;
    Vector position;
};

// Keeps every keyboard and mouse event it is handed, and apart from them
// the characters typed.
class Recorder : public Object {
public:
    // The type string decides the cast, so it is read first. Text goes to typed and adds no entry
    // to received: a letter pressed and released counts as two entries, not three. Other event
    // types are dropped.
    int eventHandler(const Event* event) override {
        Received r;
        r.type = event->getType();
        if (r.type == TEXT_EVENT) {
            typed += static_cast<const EventText*>(event)->getUtf8();
            return 0;
        }
        if (r.type == KEYBOARD_EVENT) {
            const auto* k = static_cast<const EventKeyboard*>(event);
            r.key = k->getKey();
            r.keyAction = k->getKeyboardAction();
            r.repeat = k->isRepeat();
        } else if (r.type == MOUSE_EVENT) {
            const auto* m = static_cast<const EventMouse*>(event);
            r.mouseAction = m->getMouseAction();
            r.button = m->getMouseButton();
            r.position = m->getMousePosition();
        } else {
            return 0;
        }
        received.push_back(r);
        return 0;
    }
    std::vector<Received> received;
    std::string typed;
};

// Input reaches the window through the X server, so every wait polls, for up
// to ten seconds. The tests run one at a time on the shared display.
class InputWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_EQ(InputManager::getInstance().startUp(), 0);
        recorder = new Recorder();
        // The window's id in decimal, as xdotool takes it on its command line.
        id = std::to_string(static_cast<unsigned long>(platform::nativeHandle(*window())));
        // The window must be viewable before it can take the focus.
        const bool focused = pumpUntil([&] { return xdo("windowfocus --sync " + id); });
        ASSERT_TRUE(focused) << "could not focus the window";
        // Parks the pointer at a known pixel, so that the later moves to (100, 50) and (20, 40)
        // are real moves.
        xdo("mousemove --window " + id + " 500 300");
        settle();
        recorder->received.clear();
        // settle takes its Z out of received but leaves the typed z, so the text has to be emptied
        // as well.
        recorder->typed.clear();
    }

    // The arguments pass through a shell, so characters special to it need quoting by the caller.
    // True means xdotool exited with status 0; its events may still be on their way to the window.
    static bool xdo(const std::string& args) {
        return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
    }

    // Input is fetched before the condition is tested, and the condition before the deadline, so
    // it is tried at least once and success on the last pass still counts.
    template <class Done> bool pumpUntil(Done done, int milliseconds = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            InputManager::getInstance().getInput();
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Delivers everything sent so far: a Z pressed and released after it
    // comes last, and is left out.
    void settle() {
        // A failed assertion in sentinel returns from sentinel alone; the line after it still
        // runs.
        sentinel();
        recorder->received = allBut(KeyboardKey::Z);
    }

    // Looks through everything since the record was last emptied, so an earlier press of the same
    // key also satisfies it.
    bool has(KeyboardKey key, KeyboardAction action) const {
        for (const Received& r : recorder->received) {
            if (r.type == KEYBOARD_EVENT && r.key == key && r.keyAction == action) {
                return true;
            }
        }
        return false;
    }

    // Presses and releases Z and waits for both: everything sent before it
    // has been delivered by then.
    void sentinel() {
        // No Z release may be in the record beforehand, or the wait ends at once without proving
        // anything. Callers therefore clear the record or strip the Z events first.
        ASSERT_TRUE(xdo("key z"));
        ASSERT_TRUE(pumpUntil([&] { return has(KeyboardKey::Z, KeyboardAction::RELEASED); }));
    }

    // Mouse entries stay in whichever key is given, and the order of arrival is kept.
    std::vector<Received> allBut(KeyboardKey key) const {
        std::vector<Received> out;
        for (const Received& r : recorder->received) {
            if (!(r.type == KEYBOARD_EVENT && r.key == key)) {
                out.push_back(r);
            }
        }
        return out;
    }

    std::vector<Received> mouse(MouseAction action) const {
        std::vector<Received> out;
        for (const Received& r : recorder->received) {
            if (r.type == MOUSE_EVENT && r.mouseAction == action) {
                out.push_back(r);
            }
        }
        return out;
    }

    Recorder* recorder = nullptr;
    std::string id;
};

TEST_F(InputWindowTest, KeyPressAndReleaseDeliverTheMappedKey) {
    struct Case {
        std::string keysym;
        KeyboardKey key;
    };
    // Prior and Next are X's names for Page Up and Page Down.
    const Case cases[] = {{"p", KeyboardKey::P},
                          {"q", KeyboardKey::Q},
                          {"space", KeyboardKey::SPACE},
                          {"0", KeyboardKey::NUM0},
                          {"BackSpace", KeyboardKey::BACKSPACE},
                          {"Delete", KeyboardKey::DELETE},
                          {"Insert", KeyboardKey::INSERT},
                          {"Home", KeyboardKey::HOME},
                          {"End", KeyboardKey::END},
                          {"Prior", KeyboardKey::PAGE_UP},
                          {"Next", KeyboardKey::PAGE_DOWN},
                          // The window cannot tell the keypad's Enter from Enter.
                          {"KP_Enter", KeyboardKey::ENTER},
                          {"KP_Add", KeyboardKey::ADD},
                          {"KP_Multiply", KeyboardKey::KEYPAD_MULTIPLY},
                          {"KP_Divide", KeyboardKey::KEYPAD_DIVIDE}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.keysym);
        recorder->received.clear();
        ASSERT_TRUE(xdo("key " + k.keysym));
        sentinel();
        recorder->received = allBut(KeyboardKey::Z);
        // Exactly a press and a release; a stray mouse event or a repeated press would raise the
        // count.
        ASSERT_EQ(recorder->received.size(), 2u);
        EXPECT_EQ(recorder->received[0].type, KEYBOARD_EVENT);
        EXPECT_EQ(recorder->received[0].key, k.key);
        EXPECT_EQ(recorder->received[0].keyAction, KeyboardAction::PRESSED);
        EXPECT_EQ(recorder->received[1].key, k.key);
        EXPECT_EQ(recorder->received[1].keyAction, KeyboardAction::RELEASED);
    }
    // Pins the numbers themselves: renumbering the enum would pass the checks by name above.
    EXPECT_EQ(static_cast<int>(KeyboardKey::P), 46);
    EXPECT_EQ(static_cast<int>(KeyboardKey::Q), 47);
}

// Characters come as typed, Shift and layout applied, after their keys'
// presses; keys that type control characters give no text.
TEST_F(InputWindowTest, TypedCharactersComeAsTextEvents) {
    // The single quotes keep the shell from taking > as a redirection and ~ as a home directory.
    ASSERT_TRUE(xdo("type --delay 20 'aA>. ~'"));
    ASSERT_TRUE(xdo("key Return BackSpace Tab Escape Delete"));
    settle();
    // Six typed characters, then the z from settle; Return, BackSpace, Tab, Escape and Delete add
    // nothing.
    EXPECT_EQ(recorder->typed, "aA>. ~z");
    EXPECT_TRUE(has(KeyboardKey::PERIOD, KeyboardAction::PRESSED));
    // The key itself did arrive, though it gave no text.
    EXPECT_TRUE(has(KeyboardKey::BACKSPACE, KeyboardAction::PRESSED));
}

TEST_F(InputWindowTest, KeypadDigitsGiveTheirKeysAndDigits) {
    // With Num Lock on, as a player typing digits on the keypad has it.
    ASSERT_TRUE(xdo("key Num_Lock"));
    settle();
    // Drops the Num Lock key's own events and the z typed by settle, so the text below starts at
    // 0.
    recorder->received.clear();
    recorder->typed.clear();
    ASSERT_TRUE(xdo("key KP_0 KP_5 KP_9"));
    settle();
    EXPECT_TRUE(has(KeyboardKey::KEYPAD_0, KeyboardAction::PRESSED));
    EXPECT_TRUE(has(KeyboardKey::KEYPAD_5, KeyboardAction::RELEASED));
    EXPECT_TRUE(has(KeyboardKey::KEYPAD_9, KeyboardAction::PRESSED));
    EXPECT_EQ(recorder->typed, "059z");
    // The lock is the X server's state and outlasts this test, so a second press switches it back.
    ASSERT_TRUE(xdo("key Num_Lock"));
    settle();
}

// Key repeat is the input manager's to switch, at once while started: a
// held key then presses and types again and again.
TEST_F(InputWindowTest, KeyRepeatSetOnTheInputManagerRepeatsHeldKeys) {
    InputManager::getInstance().setKeyRepeat(true);
    const auto presses = [&] {
        int n = 0;
        for (const Received& r : recorder->received) {
            n += r.key == KeyboardKey::B && r.keyAction == KeyboardAction::PRESSED ? 1 : 0;
        }
        return n;
    };
    ASSERT_TRUE(xdo("keydown b"));
    // At least three presses: the first and two repeats.
    EXPECT_TRUE(pumpUntil([&] { return presses() > 2; }));
    ASSERT_TRUE(xdo("keyup b"));
    // The release comes after the last repeat, so the number of presses is final from here on.
    ASSERT_TRUE(pumpUntil([&] { return has(KeyboardKey::B, KeyboardAction::RELEASED); }));
    EXPECT_GT(presses(), 2);
    // The server's repeats are flagged, the first press is not.
    for (std::size_t i = 0; i < recorder->received.size(); ++i) {
        const Received& r = recorder->received[i];
        // With three presses the flags run false, true, true, false, the last being the release.
        EXPECT_EQ(r.repeat, i > 0 && r.keyAction == KeyboardAction::PRESSED) << i;
    }
    // One character per press.
    EXPECT_EQ(recorder->typed, std::string(static_cast<std::size_t>(presses()), 'b'));
    // The input manager is a single shared instance, so the setting is put back.
    InputManager::getInstance().setKeyRepeat(false);
}

TEST_F(InputWindowTest, HeldKeyGivesOnePress) {
    ASSERT_TRUE(xdo("keydown a"));
    ASSERT_TRUE(pumpUntil([&] { return has(KeyboardKey::A, KeyboardAction::PRESSED); }));
    // Held until the server repeats it.
    ASSERT_TRUE(waitForAutoRepeat(std::stoul(id), "a"));
    ASSERT_TRUE(xdo("keyup a"));
    ASSERT_TRUE(pumpUntil([&] { return has(KeyboardKey::A, KeyboardAction::RELEASED); }));
    settle();
    // With repeats delivered there would be more than one press before the release.
    ASSERT_EQ(recorder->received.size(), 2u);
    EXPECT_EQ(recorder->received[0].keyAction, KeyboardAction::PRESSED);
    EXPECT_EQ(recorder->received[1].keyAction, KeyboardAction::RELEASED);
    // Typed once, as it was pressed once (the sentinel's z after it).
    EXPECT_EQ(recorder->typed, "az");
}

TEST_F(InputWindowTest, PointerMoveGivesCellsFromWholePixelCells) {
    ASSERT_TRUE(xdo("mousemove --window " + id + " 100 50"));
    ASSERT_TRUE(pumpUntil([&] {
        const auto moved = mouse(MouseAction::MOVED);
        // The parked pointer's x is 500 / 13, about 38.5, so a value below 8 can only come from
        // the new move.
        return !moved.empty() && moved.back().position.x < 8.0f;
    }));
    const Received last = mouse(MouseAction::MOVED).back();
    // A cell is 13 whole pixels wide. Dividing the 1024 pixels evenly among 78 columns would make
    // it about 13.13 and give 7.62 here.
    EXPECT_FLOAT_EQ(last.position.x, 100.0f / 13.0f); // 7.6923...
    EXPECT_FLOAT_EQ(last.position.y, 50.0f / 32.0f);  // 1.5625
    EXPECT_EQ(last.button, MouseButton::UNDEFINED);
    EXPECT_TRUE(mouse(MouseAction::CLICKED).empty());
}

TEST_F(InputWindowTest, ButtonPressGivesOneClickWithTheMappedButton) {
    ASSERT_TRUE(xdo("mousemove --window " + id + " 20 40"));
    // SetUp emptied the record, so the first move found is this one.
    ASSERT_TRUE(pumpUntil([&] { return !mouse(MouseAction::MOVED).empty(); }));
    struct Case {
        int xButton;
        MouseButton button;
    };
    // X numbers the middle button 2 and the right one 3; 8 and 9 are the extra ones.
    const Case cases[] = {{1, MouseButton::LEFT},
                          {2, MouseButton::MIDDLE},
                          {3, MouseButton::RIGHT},
                          {8, MouseButton::UNDEFINED},
                          {9, MouseButton::UNDEFINED}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.xButton);
        recorder->received.clear();
        ASSERT_TRUE(xdo("click " + std::to_string(k.xButton)));
        sentinel();
        // A button without a mapping still gives a click, with UNDEFINED as its button, so the
        // count is one for the extra buttons too.
        const std::vector<Received> rest = allBut(KeyboardKey::Z);
        ASSERT_EQ(rest.size(), 1u) << "the release must deliver nothing";
        EXPECT_EQ(rest[0].type, MOUSE_EVENT);
        EXPECT_EQ(rest[0].mouseAction, MouseAction::CLICKED);
        EXPECT_EQ(rest[0].button, k.button);
        EXPECT_FLOAT_EQ(rest[0].position.x, 20.0f / 13.0f);
        // 40 / 32: the pointer stays put, so all the clicks report the same cell position.
        EXPECT_FLOAT_EQ(rest[0].position.y, 1.25f);
    }
}

TEST_F(InputWindowTest, WheelReleaseAndCloseRequestDeliverNothing) {
    ASSERT_TRUE(xdo("mousedown 1"));
    // The press has to be delivered before the record is cleared, or its click would be counted
    // against the release.
    ASSERT_TRUE(pumpUntil([&] { return !mouse(MouseAction::CLICKED).empty(); }));
    recorder->received.clear();
    ASSERT_TRUE(xdo("mouseup 1"));
    // X reports a wheel step as a click of button 4 (up) or 5 (down).
    ASSERT_TRUE(xdo("click 4"));
    ASSERT_TRUE(xdo("click 5"));
    ASSERT_TRUE(sendCloseRequest(static_cast<unsigned long>(platform::nativeHandle(*window()))));
    sentinel();
    EXPECT_TRUE(allBut(KeyboardKey::Z).empty());
    // The request neither closes the window nor ends the game.
    EXPECT_TRUE(window()->isOpen());
    EXPECT_FALSE(GameManager::getInstance().getGameOver());
}

TEST_F(InputWindowTest, NoPendingEventsDeliverNothing) {
    // settle in SetUp has already drained the queue, so this call finds nothing to deliver.
    InputManager::getInstance().getInput();
    EXPECT_TRUE(recorder->received.empty());
}

TEST_F(InputWindowTest, KeyRepeatIsRestoredAtShutDown) {
    InputManager::getInstance().shutDown();
    EXPECT_FALSE(InputManager::getInstance().isStarted());
    EXPECT_EQ(countLog("InputManager shutdown"), 1);
    // Repeat back on: a held key now repeats.
    const auto presses = [&] {
        int n = 0;
        for (const Received& r : recorder->received) {
            n += r.key == KeyboardKey::A && r.keyAction == KeyboardAction::PRESSED ? 1 : 0;
        }
        return n;
    };
    // pumpUntil goes on calling getInput after the shut-down, and the recorder is expected to
    // receive these keys all the same.
    ASSERT_TRUE(xdo("keydown a"));
    // Held until it repeats.
    EXPECT_TRUE(pumpUntil([&] { return presses() > 1; }));
    ASSERT_TRUE(xdo("keyup a"));
    // Waits for the release so that the key is not left held on the shared display.
    ASSERT_TRUE(pumpUntil([&] { return has(KeyboardKey::A, KeyboardAction::RELEASED); }));
    EXPECT_GT(presses(), 1);
}

} // namespace
} // namespace tq::test
