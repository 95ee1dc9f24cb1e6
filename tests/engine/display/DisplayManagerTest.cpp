/*
 * Drives the display manager, together with the input manager, through start-up, drawing, input
 * and shut-down without opening a window. The fixtures build on each other: one clears the display
 * variables to provoke failed start-ups, and the next hands in a null backend whose drawn cells,
 * shown cells and scripted input the tests can reach. Drawing goes from the manager to the backend
 * and shows after swapBuffers(); input goes from the backend's queue through getInput() to the
 * objects. Both managers are single shared objects and the environment belongs to the process, so
 * settings changed here are put back. The display has to start before the input manager can.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/platform/BackendFactory.h"
#include "engine/platform/NullBackend.h"
#include "engine/types/TextAlign.h"
#include "engine/types/Utf8.h"
#include "engine/world/Object.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using DisplayManagerTest = EngineTest;

// A cell is a whole number of pixels: 1024 / 78 is a little over 13, so cells are 13 wide and 78
// columns cover 1014 pixels. The height divides evenly, 768 / 24 = 32.
TEST_F(DisplayManagerTest, CellGeometryAndConversions) {
    const DisplayManager& display = DisplayManager::getInstance();
    EXPECT_EQ(display.getWidthInPixels(), 1024);
    EXPECT_EQ(display.getHeightInPixels(), 768);
    EXPECT_EQ(display.getWidthInCells(), 78);
    EXPECT_EQ(display.getHeightInCells(), 24);
    EXPECT_EQ(display.cellWidth(), 13);
    EXPECT_EQ(display.cellHeight(), 32);
    EXPECT_EQ(display.cellsToPixels(Vector(2.0f, 3.0f)), Vector(26.0f, 96.0f));
    // Fractions of a cell survive the conversion: 10.5 * 13 = 136.5.
    EXPECT_EQ(display.cellsToPixels(Vector(10.5f, 2.0f)), Vector(136.5f, 64.0f));
    const Vector cells = display.pixelsToCells(Vector(20.0f, 40.0f));
    EXPECT_FLOAT_EQ(cells.x, 20.0f / 13.0f);
    // 40 / 32: the result is not rounded down to a whole cell.
    EXPECT_FLOAT_EQ(cells.y, 1.25f);
    const Vector pointer = display.pixelsToCells(Vector(100.0f, 50.0f));
    EXPECT_FLOAT_EQ(pointer.x, 7.6923077f);
    EXPECT_FLOAT_EQ(pointer.y, 1.5625f);
}

TEST_F(DisplayManagerTest, BeforeStartUpNothingIsDrawn) {
    DisplayManager& display = DisplayManager::getInstance();
    EXPECT_EQ(display.getWindow(), nullptr);
    EXPECT_EQ(display.drawCh(Vector(1.0f, 1.0f), 'a', WHITE), -1);
    // drawString returns 0 even though nothing can be drawn, so its result does not tell whether
    // cells appeared; drawCh does report the failure.
    EXPECT_EQ(display.drawString(Vector(1.0f, 1.0f), "abc", WHITE), 0);
    display.swapBuffers();
    EXPECT_EQ(display.getWindow(), nullptr);
}

// Restores DISPLAY and TESSELINK_DISPLAY however the test ends.
class NoDisplayTest : public EngineTest {
protected:
    // The old values are copied into strings before setenv and unsetenv run, since those calls may
    // invalidate what getenv returned. The environment is changed before the base set-up so that
    // all of the engine's work happens under it.
    void SetUp() override {
        if (const char* value = std::getenv("DISPLAY")) {
            saved = value;
        }
        if (const char* value = std::getenv("TESSELINK_DISPLAY")) {
            savedChoice = value;
        }
        // Set to empty instead of removed: an empty DISPLAY has to count as no display.
        setenv("DISPLAY", "", 1);
        unsetenv("TESSELINK_DISPLAY");
        EngineTest::SetUp();
    }
    void TearDown() override {
        // The engine is torn down while the test's environment still holds; the player's values
        // come back afterwards.
        EngineTest::TearDown();
        restore("DISPLAY", saved);
        restore("TESSELINK_DISPLAY", savedChoice);
    }
    // Tells a variable that was empty, which is set to empty again, from one that was not set,
    // which is removed.
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // The automatic choice would take a terminal the tests run in.
    static bool inTerminal() { return platform::BackendFactory::standardStreamsAreTerminal(); }
    // Holds no value when the variable was not set.
    std::optional<std::string> saved;
    std::optional<std::string> savedChoice;
};

TEST_F(NoDisplayTest, StartUpFailsWithALogLineAndTheProgramGoesOn) {
    // In a terminal the automatic choice would succeed, so the window is asked for by name; with
    // DISPLAY empty it fails with the same log line.
    if (inTerminal()) {
        setenv("TESSELINK_DISPLAY", "window", 1);
    }
    DisplayManager& display = DisplayManager::getInstance();
    EXPECT_EQ(display.startUp(), -1);
    EXPECT_EQ(countLog("BackendFactory: No display available, running without a window."), 1);
    EXPECT_FALSE(display.isStarted());
    EXPECT_EQ(display.getWindow(), nullptr);
    EXPECT_EQ(display.drawCh(Vector(0.0f, 0.0f), 'a', WHITE), -1);
    EXPECT_EQ(display.drawString(Vector(5.0f, 5.0f), "ab", WHITE), 0);
    display.swapBuffers();
    // Input comes from the display's backend, so the input manager cannot start without a started
    // display.
    EXPECT_EQ(InputManager::getInstance().startUp(), -1);
    // Called without a successful start-up on purpose: a game loop that goes on regardless must
    // get through it, and through shutDown() too.
    InputManager::getInstance().getInput();
    display.shutDown();
    EXPECT_EQ(display.getWindow(), nullptr);
}

TEST_F(NoDisplayTest, TerminalAskedForWithoutOneFailsWithLogLines) {
    if (inTerminal()) {
        GTEST_SKIP() << "standard input and output are a terminal here";
    }
    setenv("TESSELINK_DISPLAY", "terminal", 1);
    DisplayManager& display = DisplayManager::getInstance();
    EXPECT_EQ(display.startUp(), -1);
    EXPECT_FALSE(display.isStarted());
    // The backend that failed to open is not kept, unlike one handed in through setBackend().
    EXPECT_EQ(display.getBackend(), nullptr);
    EXPECT_EQ(display.drawCh(Vector(0.0f, 0.0f), 'a', WHITE), -1);
    display.swapBuffers();
    EXPECT_EQ(InputManager::getInstance().startUp(), -1);
    const std::vector<std::string> expected = {
        "BackendFactory: Running in the terminal.",
        "TerminalBackend: Input and output are not a terminal.",
    };
    // Compares the whole log from index 2 on, so the failed drawing and the input manager's failed
    // start-up must not have added lines of their own.
    EXPECT_EQ(messagesSince(2), expected);
}

TEST_F(NoDisplayTest, UnknownChoiceIsLoggedAndIgnored) {
    if (inTerminal()) {
        GTEST_SKIP() << "standard input and output are a terminal here";
    }
    // An unknown value falls back to the automatic choice, which then fails on the empty DISPLAY;
    // hence two lines, in this order.
    setenv("TESSELINK_DISPLAY", "ncurses", 1);
    EXPECT_EQ(DisplayManager::getInstance().startUp(), -1);
    const std::vector<std::string> expected = {
        "BackendFactory: Ignoring TESSELINK_DISPLAY 'ncurses'; it takes window, terminal or null.",
        "BackendFactory: No display available, running without a window.",
    };
    EXPECT_EQ(messagesSince(2), expected);
}

// Nothing to show the game on is said once on standard error, with the
// ways out; the null display asked for is a choice and says nothing.
TEST_F(NoDisplayTest, NothingToShowIsSaidOnceOnStandardError) {
    if (inTerminal()) {
        GTEST_SKIP() << "standard input and output are a terminal here";
    }
    const struct {
        const char* choice;
        bool shows;
    } cases[] = {{nullptr, false}, {"window", false}, {"terminal", false}, {"null", true}};
    // The same manager goes through all four choices, so shutDown() must bring it back to having
    // no display, after a failed start-up as well as a good one.
    DisplayManager& display = DisplayManager::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice != nullptr ? c.choice : "automatic");
        if (c.choice != nullptr) {
            setenv("TESSELINK_DISPLAY", c.choice, 1);
        } else {
            // The automatic choice needs the variable gone, not left from another round.
            unsetenv("TESSELINK_DISPLAY");
        }
        EXPECT_FALSE(display.hasDisplay());
        testing::internal::CaptureStderr();
        EXPECT_EQ(display.startUp(), c.shows ? 0 : -1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(display.hasDisplay(), c.shows);
        display.shutDown();
        EXPECT_FALSE(display.hasDisplay());
        if (c.shows) {
            EXPECT_EQ(said, "");
            continue;
        }
        // One newline means one line, however many reasons there are for the failure.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        for (const char* way : {"DISPLAY", "terminal", "TESSELINK_DISPLAY=null"}) {
            EXPECT_NE(said.find(way), std::string::npos) << way << " in " << said;
        }
    }
}

// A null backend handed in: start-up opens it whatever the environment
// asks for, and the frames drawn land in it.
class HandedBackendTest : public NoDisplayTest {
protected:
    // Ownership moves to the display manager, so a plain pointer is kept for looking inside. The
    // backend has to go in before start-up, because a started manager refuses it.
    void SetUp() override {
        NoDisplayTest::SetUp();
        auto owned = std::make_unique<platform::NullBackend>();
        null = owned.get();
        ASSERT_EQ(DisplayManager::getInstance().setBackend(std::move(owned)), 0);
    }
    // The order matters: setBackend() is refused while the display is started, so it is shut down
    // first, and only then is the backend taken away and the environment restored.
    void TearDown() override {
        DisplayManager::getInstance().shutDown();
        DisplayManager::getInstance().setBackend(nullptr);
        NoDisplayTest::TearDown();
    }
    // Not owned. It is valid while the manager holds the backend, so a test that replaces the
    // backend must not use it afterwards.
    platform::NullBackend* null = nullptr;
};

TEST_F(HandedBackendTest, StartUpOpensItAndFramesLandInIt) {
    // Starting a terminal would fail or take over the screen; success below shows that the
    // handed-in backend wins over the variable.
    setenv("TESSELINK_DISPLAY", "terminal", 1);
    DisplayManager& display = DisplayManager::getInstance();
    const std::size_t before = logMessages().size();
    ASSERT_EQ(display.startUp(), 0);
    EXPECT_EQ(display.getBackend(), null);
    EXPECT_TRUE(null->isOpen());
    // The absence of a BackendFactory line shows that no backend was chosen from the environment.
    EXPECT_EQ(messagesSince(before), std::vector<std::string>{"DisplayManager started"});
    EXPECT_EQ(display.getWindow(), nullptr);
    // The grid and its conversions are the default window's.
    EXPECT_EQ(display.getWidthInPixels(), 1024);
    EXPECT_EQ(display.cellHeight(), 32);

    // Centred is the default: three cells around column 5 begin at column 4, which is why the rows
    // are read from there and 'b' is in column 5.
    EXPECT_EQ(display.drawString(Vector(5.0f, 3.0f), "abc", YELLOW), 0);
    // The last cell of the 78 x 24 grid.
    EXPECT_EQ(display.drawCh(Vector(77.0f, 23.0f), '*', RED), 0);
    // flush() brings the drawing to the backend's drawn cells without presenting it; swapBuffers()
    // is what makes it shown and counts as a frame.
    display.flush();
    EXPECT_EQ(null->getDrawnRow(3).substr(4, 3), "abc");
    display.swapBuffers();
    EXPECT_EQ(null->getPresentCount(), 1);
    EXPECT_EQ(null->getShownRow(3).substr(4, 3), "abc");
    EXPECT_EQ(null->getShownCell(5, 3), (platform::NullBackend::Cell{'b', YELLOW}));
    EXPECT_EQ(null->getShownCell(77, 23), (platform::NullBackend::Cell{'*', RED}));

    // Scripted input reaches the input manager like a window's.
    null->queueInput(platform::NullBackend::keyPressed(KeyboardKey::LEFT));
    // The key press was queued before this start-up, so starting must not throw waiting input
    // away.
    ASSERT_EQ(InputManager::getInstance().startUp(), 0);
    EXPECT_FALSE(null->getKeyRepeat());
    InputManager::getInstance().getInput();
    EXPECT_TRUE(InputManager::getInstance().isKeyDown(KeyboardKey::LEFT));
}

TEST_F(HandedBackendTest, StringsAreAlignedAndDrawnACodePointACell) {
    DisplayManager& display = DisplayManager::getInstance();
    ASSERT_EQ(display.startUp(), 0);
    // The replacement character. A sequence cut off part way gives one for all its bytes, so e2 82
    // before 'b' is a single cell; bytes that can form no sequence give one apiece, so ed a0 80 is
    // three.
    const char32_t R = 0xfffd;
    const struct {
        const char* name;
        std::string text;
        TextAlign align;
        // For n cells, centred text begins at 10 - n / 2 in whole numbers (3 cells at 9, 4 at 8),
        // and right-aligned text at 10 - n + 1, so its last cell is on the position itself.
        int first; // the column of the first cell, drawn at column 10
        std::u32string cells;
    } cases[] = {
        {"left", "abc", TextAlign::LEFT, 10, U"abc"},
        {"centre odd", "abc", TextAlign::CENTRE, 9, U"abc"},
        {"centre even", "abcd", TextAlign::CENTRE, 8, U"abcd"},
        {"right", "abc", TextAlign::RIGHT, 8, U"abc"},
        {"box drawing centred by code points", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97",
         TextAlign::CENTRE, 9, U"\u2554\u2550\u2557"},
        {"accent ending at the position", "caf\xc3\xa9", TextAlign::RIGHT, 7, U"caf\u00e9"},
        {"four bytes, one cell", "\xf0\x9f\x90\x9f", TextAlign::RIGHT, 10, U"\U0001f41f"},
        {"cut-off sequence inside",
         "a\xe2\x82"
         "b",
         TextAlign::LEFT,
         10,
         {U'a', R, U'b'}},
        {"bytes that start nothing", "\xff\xfe", TextAlign::CENTRE, 9, {R, R}},
        {"overlong form", "\xc0\xaf", TextAlign::LEFT, 10, {R, R}},
        {"surrogate", "\xed\xa0\x80", TextAlign::RIGHT, 8, {R, R, R}},
        {"cut off at the end", "ab\xf0\x9f\x90", TextAlign::CENTRE, 9, {U'a', U'b', R}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display.drawString(Vector(10.0f, 2.0f), c.text, GREEN, c.align), 0) << c.name;
        // Presenting also starts the next frame blank; otherwise text from an earlier case would
        // remain beside a shorter one.
        display.swapBuffers();
        std::u32string row;
        for (int column = 0; column < 20; ++column) {
            const platform::NullBackend::Cell cell = null->getShownCell(column, 2);
            row.push_back(cell.ch);
            if (cell.ch != U' ') {
                EXPECT_EQ(cell.color, GREEN) << c.name << " column " << column;
            }
        }
        std::u32string expected(20, U' ');
        // Replaces as many blanks as there are cells, so the row stays 20 long and anything drawn
        // outside the text shows up as a difference.
        expected.replace(static_cast<std::size_t>(c.first), c.cells.size(), c.cells);
        EXPECT_TRUE(row == expected) << c.name;
        // The row read back as UTF-8: a cell is a code point, not a byte.
        EXPECT_EQ(null->getShownRow(2),
                  std::string(static_cast<std::size_t>(c.first), ' ') + encodeUtf8(c.cells) +
                      std::string(78 - static_cast<std::size_t>(c.first) - c.cells.size(), ' '))
            << c.name;
    }
    // Empty text draws nothing and is no error, whatever the alignment.
    EXPECT_EQ(display.drawString(Vector(10.0f, 2.0f), "", GREEN, TextAlign::RIGHT), 0);
    display.swapBuffers();
    EXPECT_EQ(null->getShownRow(2), std::string(78, ' '));
}

// Where char is signed, '\xe9' is negative. It has to be widened as an unsigned byte, or it would
// become 0xffffffe9 instead of 0xe9.
TEST_F(HandedBackendTest, ACharAboveAsciiIsItsLatin1CodePoint) {
    DisplayManager& display = DisplayManager::getInstance();
    ASSERT_EQ(display.startUp(), 0);
    // 0xB3 is a vertical line in CP437 but a superscript three here.
    const char bytes[] = {'a', '\x7f', '\x80', '\xb3', '\xe9', '\xff'};
    const char32_t points[] = {U'a', 0x7f, 0x80, 0xb3, 0xe9, 0xff};
    for (int i = 0; i < 6; ++i) {
        // Row 1 goes through the overload with a named colour and row 2 through the one with a
        // foreground and background, as both have to widen the char alike.
        EXPECT_EQ(display.drawCh(Vector(static_cast<float>(i), 1.0f), bytes[i], CYAN), 0);
        EXPECT_EQ(
            display.drawCh(Vector(static_cast<float>(i), 2.0f), bytes[i], toRgb(RED), toRgb(BLUE)),
            0);
    }
    display.swapBuffers();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(null->getShownCell(i, 1), (platform::NullBackend::Cell{points[i], CYAN})) << i;
        EXPECT_EQ(null->getShownCell(i, 2),
                  (platform::NullBackend::Cell{points[i], toRgb(RED), toRgb(BLUE)}))
            << i;
    }
    // substr counts bytes, not cells: two cells of one byte and four of two make 10.
    EXPECT_EQ(null->getShownRow(1).substr(0, 10), "a\x7f\xc2\x80\xc2\xb3\xc3\xa9\xc3\xbf");
}

// Key repeat is the input manager's setting: the display takes it at
// start-up and at once while started; a shut-down leaves it off again.
TEST_F(HandedBackendTest, KeyRepeatIsAnInputManagerSetting) {
    InputManager& input = InputManager::getInstance();
    ASSERT_EQ(DisplayManager::getInstance().startUp(), 0);
    EXPECT_FALSE(input.isKeyRepeat());
    // Puts the backend's flag in a known state, so a later true can only have come from the input
    // manager.
    null->setKeyRepeat(false);
    input.setKeyRepeat(true);
    EXPECT_TRUE(input.isKeyRepeat());
    EXPECT_FALSE(null->getKeyRepeat()) << "not started: nothing to tell yet";
    ASSERT_EQ(input.startUp(), 0);
    EXPECT_TRUE(null->getKeyRepeat());
    input.setKeyRepeat(false);
    EXPECT_FALSE(null->getKeyRepeat());
    input.setKeyRepeat(true);
    EXPECT_TRUE(null->getKeyRepeat());
    // Shutting down forgets the setting as well as switching it off, so a game that wants key
    // repeat must ask for it again after a restart.
    input.shutDown();
    EXPECT_FALSE(input.isKeyRepeat());
    ASSERT_EQ(input.startUp(), 0);
    EXPECT_FALSE(null->getKeyRepeat());
    input.shutDown();
}

// Characters typed reach every object as text events after their key's
// press; control characters never come as text.
TEST_F(HandedBackendTest, TypedCharactersReachObjectsAsTextEvents) {
    // Writes both kinds of event into one string, so that their order can be checked and not just
    // their number. Creating the object is enough for events to reach it.
    struct Typist : Object {
        int eventHandler(const Event* event) override {
            if (event->getType() == TEXT_EVENT) {
                const auto* text = static_cast<const EventText*>(event);
                seen += "[" + text->getUtf8() + "]";
                characters.push_back(text->getCharacter());
            } else if (event->getType() == KEYBOARD_EVENT) {
                seen += "key ";
            }
            return 0;
        }
        std::string seen;
        std::vector<char32_t> characters;
    };
    ASSERT_EQ(DisplayManager::getInstance().startUp(), 0);
    ASSERT_EQ(InputManager::getInstance().startUp(), 0);
    auto* typist = new Typist();
    using platform::NullBackend;
    // One press and nine characters are queued, and a single getInput() handles them all. Five are
    // dropped: carriage return, 0x7f and 0x85 are controls, 0xd800 is a surrogate and 0x110000
    // lies past the last code point.
    null->queueInput(NullBackend::keyPressed(KeyboardKey::PERIOD));
    null->queueInput(NullBackend::textEntered(U'>'));
    null->queueInput(NullBackend::textEntered(U'\r'));
    null->queueInput(NullBackend::textEntered(0x7f));
    null->queueInput(NullBackend::textEntered(0x85));
    null->queueInput(NullBackend::textEntered(0xd800));
    null->queueInput(NullBackend::textEntered(0x110000));
    null->queueInput(NullBackend::textEntered(0xe9));
    null->queueInput(NullBackend::textEntered(0x20ac));
    null->queueInput(NullBackend::textEntered(0x1f642));
    InputManager::getInstance().getInput();
    // The accepted characters take one, two, three and four bytes, in the order they were queued.
    EXPECT_EQ(typist->seen, "key [>][\xc3\xa9][\xe2\x82\xac][\xf0\x9f\x99\x82]");
    EXPECT_EQ(typist->characters, (std::vector<char32_t>{U'>', 0xe9, 0x20ac, 0x1f642}));
    InputManager::getInstance().shutDown();
}

// The event itself takes whatever code it is given; text that is not printable shows as an empty
// string. The table sits on the edges of the UTF-8 lengths: 0x7ff is the last of two bytes, 0x800
// the first of three, 0x10000 the first of four.
TEST(EventTextTest, CarriesItsCharacterAsCodePointAndUtf8) {
    EventText text(U'A');
    EXPECT_EQ(text.getType(), TEXT_EVENT);
    EXPECT_EQ(text.getCharacter(), U'A');
    EXPECT_EQ(text.getUtf8(), "A");
    const struct {
        char32_t c;
        std::string utf8;
    } cases[] = {
        {U' ', " "},
        {0x7e, "~"},
        {0xa0, "\xc2\xa0"},
        {0x7ff, "\xdf\xbf"},
        {0x800, "\xe0\xa0\x80"},
        {0xffff, "\xef\xbf\xbf"},
        {0x10000, "\xf0\x90\x80\x80"},
        {0x10ffff, "\xf4\x8f\xbf\xbf"},
        {0, ""},
        {U'\t', ""},
        {0x7f, ""},
        {0x9f, ""},
        {0xdfff, ""},
        {0x110000, ""},
    };
    for (const auto& c : cases) {
        // One event is reused, so setting a character must replace the old text completely, also
        // when the new text is empty.
        text.setCharacter(c.c);
        EXPECT_EQ(text.getUtf8(), c.utf8) << static_cast<unsigned long>(c.c);
    }
}

TEST_F(HandedBackendTest, WindowSettingsAreKeptButNeedTheWindow) {
    DisplayManager& display = DisplayManager::getInstance();
    ASSERT_EQ(display.startUp(), 0);
    const std::size_t before = logMessages().size();
    // Refused with a log line, and the setting stays off instead of waiting for a later window.
    EXPECT_EQ(display.setFullscreen(true), -1);
    EXPECT_FALSE(display.isFullscreen());
    display.setBatching(false);
    EXPECT_FALSE(display.isBatching());
    // Back to batching, as the manager outlives this test.
    display.setBatching(true);
    // No window is open, so the scale may still be chosen.
    EXPECT_EQ(display.setScale(2), 0);
    EXPECT_EQ(display.getScale(), 2);
    EXPECT_EQ(display.setScale(1), 0);
    // The batching and scale calls succeed silently; fullscreen alone adds a line.
    EXPECT_EQ(messagesSince(before),
              std::vector<std::string>{"DisplayManager: Fullscreen needs the window."});
}

TEST_F(HandedBackendTest, OnlyHandedInWhileStoppedAndKeptAcrossStartUps) {
    DisplayManager& display = DisplayManager::getInstance();
    ASSERT_EQ(display.startUp(), 0);
    // A different size from the one in use, and refused: the backend in use stays in place until
    // the display is shut down.
    EXPECT_EQ(display.setBackend(std::make_unique<platform::NullBackend>(10, 10)), -1);
    EXPECT_EQ(countLog("DisplayManager: A display backend is handed in before start-up."), 1);
    EXPECT_EQ(display.getBackend(), null);

    display.shutDown();
    // Shut-down closes the handed-in backend but keeps it, so the pointer is still good and the
    // next start-up opens the same object again.
    EXPECT_FALSE(null->isOpen());
    ASSERT_EQ(display.startUp(), 0);
    EXPECT_EQ(display.getBackend(), null);
    EXPECT_TRUE(null->isOpen());

    // Given back: the environment chooses again (null here), a new backend.
    display.shutDown();
    ASSERT_EQ(display.setBackend(nullptr), 0);
    EXPECT_EQ(display.getBackend(), nullptr);
    setenv("TESSELINK_DISPLAY", "null", 1);
    ASSERT_EQ(display.startUp(), 0);
    // The manager has let go of the backend this pointed to, so the pointer is cleared.
    null = nullptr;
    // The new backend is found by its type, since this time the manager made it and the test holds
    // no pointer to it.
    ASSERT_NE(dynamic_cast<platform::NullBackend*>(display.getBackend()), nullptr);
    EXPECT_EQ(countLog("BackendFactory: Running with no display."), 1);
}

TEST_F(HandedBackendTest, AHandedInBackendIsADisplayAndSaysNothing) {
    DisplayManager& display = DisplayManager::getInstance();
    testing::internal::CaptureStderr();
    ASSERT_EQ(display.startUp(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(display.hasDisplay());
}

// Opens, but its start-up fails, as a window whose font will not open does.
class FontlessBackend : public platform::NullBackend {
public:
    // The base is opened for real before the failure is reported. Without that call isOpen() would
    // stay false and the half-started state would not come about.
    int open() override {
        NullBackend::open();
        return -1;
    }
};

// What shapes a display is chosen before it opens, also when the display
// manager did not start on it: a grid changed under an open display would
// no longer be the one it shows.
TEST_F(HandedBackendTest, ShapeIsKeptWhileTheDisplayIsOpenEvenIfStartUpFailed) {
    DisplayManager& display = DisplayManager::getInstance();
    // Takes the place of the fixture's backend, so null is not used in this test.
    ASSERT_EQ(display.setBackend(std::make_unique<FontlessBackend>()), 0);
    EXPECT_EQ(display.startUp(), -1);
    EXPECT_FALSE(display.isStarted());
    // Having a display depends on the backend being open, not on the manager being started, and
    // the two differ here.
    EXPECT_TRUE(display.hasDisplay());
    EXPECT_EQ(display.setGridSize(40, 20), -1);
    EXPECT_EQ(display.setCellSize(16, 16), -1);
    EXPECT_EQ(display.getWidthInCells(), 78);
    EXPECT_EQ(display.cellWidth(), 13);
    // Only the window's own settings wait for the window.
    EXPECT_EQ(display.setScale(2), 0);
    EXPECT_EQ(display.setScale(1), 0);
    // Has work to do although start-up failed: it closes the open backend, and from then on the
    // grid may change.
    display.shutDown();
    EXPECT_EQ(display.setGridSize(40, 20), 0);
    // Puts the default grid back for whatever uses the shared manager next.
    EXPECT_EQ(display.setGridSize(78, 24), 0);
}

} // namespace
} // namespace tq::test
