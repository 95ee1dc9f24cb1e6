/*
 * Exercises the GameTest fixture through small objects that draw to its screen or log the input
 * they hear. A test creates an object, queues keys, clicks or text, calls runFrames, and then
 * reads back cells, colours, pixels or log messages. Input reaches an object during a frame, so
 * checks on it come after runFrames. The log is the channel between Listener and the tests:
 * Listener writes lines with a fixed prefix and the fixture's heard() collects them. The managers
 * and the random engine are shared by the whole process, which is why the later tests check what
 * SetUp and TearDown reset.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/core/Random.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/pixels/PngFile.h"
#include "engine/testing/GameTest.h"
#include "engine/types/TextAlign.h"
#include "engine/types/Utf8.h"
#include "engine/world/Object.h"
#include "engine/world/WorldManager.h"

namespace tq {
namespace {

// Writes what it hears to the log, draws a sign, ends the game on Q.
class Listener : public Object {
public:
    Listener() { setType("Listener"); }
    int eventHandler(const Event* event) override {
        std::ostringstream heard;
        if (event->getType() == KEYBOARD_EVENT) {
            const auto* key = static_cast<const EventKeyboard*>(event);
            heard << key->getKeyboardAction() << ' ' << key->getKey();
            if (key->getKey() == KeyboardKey::Q) {
                GameManager::getInstance().setGameOver();
            }
        } else if (event->getType() == MOUSE_EVENT) {
            const auto* mouse = static_cast<const EventMouse*>(event);
            heard << mouse->getMouseAction() << ' ' << mouse->getMouseButton() << " at "
                  << mouse->getMousePosition();
        } else if (event->getType() == TEXT_EVENT) {
            heard << "text " << static_cast<const EventText*>(event)->getUtf8();
        } else {
            // Other event types go unlogged, so the list from heard() holds input alone and can be
            // compared exactly.
            return 0;
        }
        // The "heard " prefix is what GameTestFixture::heard() searches for, so the two must
        // change together.
        LogManager::getInstance().writeLog("heard %s", heard.str().c_str());
        return 1;
    }
    int draw() override {
        // No alignment is given, and the text comes out centred: four letters around column 10
        // fill columns 8 to 11, where the first test looks for them.
        return DisplayManager::getInstance().drawString(Vector(10, 3), "sign", YELLOW);
    }
};

// Draws a box-drawing line and an accented letter.
class Sign : public Object {
public:
    Sign() { setType("Sign"); }
    int draw() override {
        DisplayManager& display = DisplayManager::getInstance();
        // Left alignment puts the first character in column 10 itself and the second in column 11.
        display.drawString(Vector(10, 5), "\u2500\u00e9", GREEN, TextAlign::LEFT);
        return display.drawCh(Vector(20, 5), U'\u2500', CYAN);
    }
};

class GameTestFixture : public GameTest {
protected:
    // The "heard" messages in order, from the log.
    std::vector<std::string> heard() const {
        std::vector<std::string> found;
        for (const std::string& message : logMessages()) {
            // Searching backwards from position 0 can match only at the very start, so a message
            // with "heard " further in is skipped. The 6 below is the length of that prefix.
            if (message.rfind("heard ", 0) == 0) {
                found.push_back(message.substr(6));
            }
        }
        return found;
    }
};

TEST_F(GameTestFixture, ReadsTheDrawnFrame) {
    // Constructing the object is enough to bring it into the game: no pointer is kept here, yet
    // the frames draw it.
    new Listener;
    EXPECT_EQ(runFrames(2), 2);
    EXPECT_EQ(screen().getPresentCount(), 2);
    // substr counts bytes, which equal columns here because row 3 holds only ASCII.
    EXPECT_EQ(rowText(3).substr(8, 4), "sign");
    EXPECT_EQ(charAt(8, 3), 's');
    EXPECT_EQ(colorAt(8, 3), YELLOW);
    EXPECT_EQ(charAt(7, 3), ' ');
    EXPECT_TRUE(screenShows("sign"));
    EXPECT_FALSE(screenShows("signs"));
    // 24 rows of 78 cells plus a newline make 1896. The byte size matches because this screen is
    // all ASCII.
    EXPECT_EQ(screenText().size(), static_cast<std::size_t>(79 * 24));
    // The world is the grid.
    const Box view = WorldManager::getInstance().getView();
    EXPECT_EQ(view.corner, Vector(0, 0));
    EXPECT_EQ(view.vertical, WorldManager::getInstance().getBoundary().vertical);
    EXPECT_EQ(WorldManager::getInstance().getView().horizontal, 78.0f);
}

TEST_F(GameTestFixture, ReadsCodePointsBackAsCellsAndUtf8) {
    new Sign;
    EXPECT_EQ(runFrames(1), 1);
    EXPECT_EQ(charAt(10, 5), U'\u2500');
    EXPECT_EQ(charAt(11, 5), U'\u00e9');
    EXPECT_EQ(charAt(12, 5), U' ');
    EXPECT_EQ(charAt(20, 5), U'\u2500');
    EXPECT_EQ(colorAt(11, 5), GREEN);
    EXPECT_EQ(colorAt(20, 5), CYAN);
    // The whole row adds up to 78 cells: 10 blanks, 2 characters, 8 blanks for columns 12 to 19, 1
    // character in column 20, and 57 blanks.
    EXPECT_EQ(rowText(5), std::string(10, ' ') + "\u2500\u00e9" + std::string(8, ' ') + "\u2500" +
                              std::string(57, ' '));
    EXPECT_TRUE(screenShows("\u2500\u00e9"));
    EXPECT_TRUE(screenShows("\u00e9        \u2500"));
    EXPECT_FALSE(screenShows("\u00e9\u2500"));
    // A row is 78 cells and a newline, however many bytes its cells take.
    EXPECT_EQ(countCodePoints(screenText()), static_cast<std::size_t>(79 * 24));
    EXPECT_NE(screenText().find("\u2500\u00e9"), std::string::npos);
}

TEST_F(GameTestFixture, DeliversScriptedInputInOrder) {
    new Listener;
    tapKey(KeyboardKey::LEFT);
    // Letter case is lost, as 'a' and 'Z' both arrive as plain letter keys. Six characters give
    // twelve events, which with two from tapKey and two from clickAt make the sixteen listed
    // below.
    ASSERT_EQ(typeKeys("aZ 0.\n"), 0);
    clickAt(Vector(4, 5), MouseButton::RIGHT);
    // A delay of 2 lets two frames pass first. It is queued before any frame has run, so the key
    // arrives in frame three.
    queueInputAfter(2, platform::NullBackend::keyPressed(KeyboardKey::F3));
    runFrames(1);
    EXPECT_EQ(heard(), (std::vector<std::string>{
                           "KeyboardAction::PRESSED KeyboardKey::LEFT",
                           "KeyboardAction::RELEASED KeyboardKey::LEFT",
                           "KeyboardAction::PRESSED KeyboardKey::A",
                           "KeyboardAction::RELEASED KeyboardKey::A",
                           "KeyboardAction::PRESSED KeyboardKey::Z",
                           "KeyboardAction::RELEASED KeyboardKey::Z",
                           "KeyboardAction::PRESSED KeyboardKey::SPACE",
                           "KeyboardAction::RELEASED KeyboardKey::SPACE",
                           "KeyboardAction::PRESSED KeyboardKey::NUM0",
                           "KeyboardAction::RELEASED KeyboardKey::NUM0",
                           "KeyboardAction::PRESSED KeyboardKey::PERIOD",
                           "KeyboardAction::RELEASED KeyboardKey::PERIOD",
                           "KeyboardAction::PRESSED KeyboardKey::ENTER",
                           "KeyboardAction::RELEASED KeyboardKey::ENTER",
                           "MouseAction::MOVED MouseButton::UNDEFINED at (4, 5)",
                           "MouseAction::CLICKED MouseButton::RIGHT at (4, 5)",
                       }));
    // The delayed key comes with the third frame, not before.
    runFrames(1);
    EXPECT_EQ(heard().size(), 16u);
    runFrames(1);
    EXPECT_EQ(heard().back(), "KeyboardAction::PRESSED KeyboardKey::F3");
    // A character without a key queues nothing.
    EXPECT_EQ(typeKeys("ok?"), -1);
    // Zero pending shows that the string is refused as a whole: 'o' and 'k' have keys, but they
    // are not queued either.
    EXPECT_EQ(screen().getPendingInputCount(), 0u);
}

TEST_F(GameTestFixture, TypesTextAsAKeyboardDoes) {
    new Listener;
    // Keys where the character has one, the typed character only when printable.
    ASSERT_EQ(typeText("a\xc3\xa9\n"), 0);
    runFrames(1);
    EXPECT_EQ(heard(), (std::vector<std::string>{
                           "KeyboardAction::PRESSED KeyboardKey::A",
                           "text a",
                           "KeyboardAction::RELEASED KeyboardKey::A",
                           "text \xc3\xa9",
                           "KeyboardAction::PRESSED KeyboardKey::ENTER",
                           "KeyboardAction::RELEASED KeyboardKey::ENTER",
                       }));
    // Not UTF-8: a stray continuation byte, a cut sequence, an overlong form,
    // a surrogate. Nothing is queued for any of them.
    for (const char* bad : {"ok\x80", "ok\xc3", "\xc0\xaf", "\xed\xa0\x80"}) {
        EXPECT_EQ(typeText(bad), -1) << bad;
        // Two of the strings begin with valid letters, so this also shows that nothing before the
        // bad bytes is left in the queue.
        EXPECT_EQ(screen().getPendingInputCount(), 0u) << bad;
    }
}

TEST_F(GameTestFixture, ReadsExactColours) {
    struct Painter : Object {
        int draw() override {
            return DisplayManager::getInstance().drawCh(Vector(2, 1), '#', Rgb{200, 120, 40},
                                                        Rgb{30, 30, 60});
        }
    };
    new Painter;
    runFrames(1);
    EXPECT_EQ(charAt(2, 1), '#');
    EXPECT_EQ(foregroundAt(2, 1), (Rgb{200, 120, 40}));
    EXPECT_EQ(backgroundAt(2, 1), (Rgb{30, 30, 60}));
    // The neighbouring cell stays black, so a background colour fills just the cell it was drawn
    // in.
    EXPECT_EQ(backgroundAt(3, 1), (Rgb{0, 0, 0}));
}

TEST_F(GameTestFixture, StopsRunningFramesWhenTheGameEnds) {
    new Listener;
    queueInputAfter(3, platform::NullBackend::keyPressed(KeyboardKey::Q));
    // Three frames pass before Q arrives in the fourth. Listener ends the game during that frame,
    // which still counts, and the other six are not run.
    EXPECT_EQ(runFrames(10), 4);
    EXPECT_TRUE(GameManager::getInstance().getGameOver());
    // Game over persists between calls, so a later runFrames does nothing.
    EXPECT_EQ(runFrames(5), 0);
}

TEST_F(GameTestFixture, RunsInAFolderOfItsOwnWithTheLogThere) {
    EXPECT_EQ(std::filesystem::current_path(), workDir());
    EXPECT_TRUE(std::filesystem::exists(workDir() / "tesselink.log"));
    LogManager::getInstance().writeLog("one line");
    EXPECT_EQ(countLog("one line"), 1);
    EXPECT_TRUE(logContains("one li"));
    EXPECT_EQ(logLines().size(), logMessages().size());
    // logLines() keeps the bracketed prefix, while logMessages() must come without it, or heard()
    // would never find its own prefix at the start.
    EXPECT_EQ(logLines().back(), "[0] one line");
}

TEST_F(GameTestFixture, EveryTestDrawsTheSameRandomNumbers) {
    // Another test, or this one, may have drawn or reseeded before.
    EXPECT_EQ(Random::engine().getSeed(), TEST_SEED);
    Random fresh(TEST_SEED);
    // Equal first draws also show that nothing took a number from the shared engine between its
    // seeding and this line.
    EXPECT_EQ(Random::engine().nextBits(), fresh.nextBits());
    // Leaves the shared engine on a different seed, so the seed check above holds for a later run
    // in the same process only if the engine is seeded again.
    Random::engine().setSeed(99);
}

// The fixture run by hand, to see what it leaves behind.
class Harness : public GameTest {
public:
    // The using declarations below make the fixture's members public, so a test can call them from
    // outside. TestBody needs a body because it is pure virtual in ::testing::Test.
    explicit Harness(int columns = 78, int rows = 24) : GameTest(columns, rows) {}
    using GameTest::screen;
    using GameTest::SetUp;
    using GameTest::TearDown;
    using GameTest::workDir;
    void TestBody() override {}
};

TEST(GameTestLifetime, TearDownStopsTheEngineAndRemovesItsFolder) {
    // Taken before SetUp, which moves the process into the fixture's own folder. GoogleTest does
    // not call SetUp or TearDown on a hand-made Harness, so the test must pair them itself.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::path folder;
    {
        Harness harness(40, 10);
        harness.SetUp();
        folder = harness.workDir();
        EXPECT_TRUE(GameManager::getInstance().isStarted());
        EXPECT_TRUE(DisplayManager::getInstance().isStarted());
        EXPECT_EQ(harness.screen().getColumns(), 40);
        EXPECT_EQ(WorldManager::getInstance().getBoundary().vertical, 10.0f);
        // This object and the collision setting below are left in place on purpose for TearDown:
        // the checks after the block expect an empty world and the setting off again.
        new Listener;
        WorldManager::getInstance().setGridCollisions(true);
        harness.TearDown();
    }
    EXPECT_FALSE(GameManager::getInstance().isStarted());
    EXPECT_FALSE(DisplayManager::getInstance().isStarted());
    // A game-over flag left set would make runFrames return 0 at once in the next test.
    EXPECT_FALSE(GameManager::getInstance().getGameOver());
    EXPECT_EQ(DisplayManager::getInstance().getBackend(), nullptr);
    EXPECT_TRUE(WorldManager::getInstance().getAllObjects().isEmpty());
    EXPECT_FALSE(WorldManager::getInstance().getGridCollisions());
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_FALSE(std::filesystem::exists(folder));
    // A second run starts as cleanly as the first.
    Harness again;
    again.SetUp();
    EXPECT_TRUE(GameManager::getInstance().isStarted());
    EXPECT_NE(again.workDir(), folder);
    again.TearDown();
}

// The screen's pixels against a PNG: equal, within a tolerance, differing
// (a failure naming a picture of expected, actual and difference side by
// side), or missing (a failure naming the actual picture).
TEST_F(GameTestFixture, ComparesTheScreenWithAPictureAndShowsWhereItDiffers) {
    new Listener;
    runFrames(1);
    const platform::PixelImage shown = screenPixels();
    ASSERT_EQ(shown.getWidth(), 1024);
    ASSERT_EQ(shown.getHeight(), 768);
    const platform::PixelImage sign = screenPixels(8, 3, 4, 1);
    EXPECT_EQ(sign.getWidth(), 4 * 13);
    EXPECT_EQ(sign.getHeight(), 32);
    // Arguments are in cells, and the area is cut at the image edge. Twenty columns would need 260
    // pixels, but only 1024 - 910 = 114 remain, including the 10 beyond the last column, since 78
    // * 13 is 1014.
    EXPECT_EQ(screenPixels(70, 20, 20, 20).getWidth(), 1024 - 70 * 13);

    const std::string expected = (workDir() / "expected.png").string();
    ASSERT_EQ(platform::PngFile::write(expected, shown), 0);
    expectScreenMatches(expected);

    // One pixel of the sign, a little off and then far off.
    platform::PixelImage changed = shown;
    // Byte offset of a pixel in the middle of the cell at (8, 3): row 112, column 110, four bytes
    // per pixel, so (112 * 1024 + 110) * 4 = 459192.
    const std::size_t at = (static_cast<std::size_t>(3 * 32 + 16) * 1024 + 8 * 13 + 6) * 4;
    // Flipping the lowest bit changes the byte by exactly 1 whatever its value, without wrapping,
    // so a tolerance of 1 must accept it.
    changed.bytes()[at + 2] = static_cast<std::uint8_t>(changed.bytes()[at + 2] ^ 0x01);
    ASSERT_EQ(platform::PngFile::write(expected, changed), 0);
    EXPECT_TRUE(screenMatches(expected, 1));
    // The lowest bit stays flipped, so flipping the top bit as well leaves the byte 127 or 129
    // away from the screen's, far beyond the tolerance.
    changed.bytes()[at + 2] = static_cast<std::uint8_t>(changed.bytes()[at + 2] ^ 0x80);
    ASSERT_EQ(platform::PngFile::write(expected, changed), 0);
    // The macro catches the expected failure, so this test still passes, and it fails if none is
    // raised. The nonfatal form lets the statement use locals such as expected.
    EXPECT_NONFATAL_FAILURE(expectScreenMatches(expected, 1), "1 pixels differ");

    const ::testing::AssertionResult result = screenMatches(expected);
    EXPECT_FALSE(result);
    const std::string message = result.message();
    // Built from the suite and test names, so renaming either one means changing this string.
    const std::string name =
        "GameTestFixture.ComparesTheScreenWithAPictureAndShowsWhereItDiffers-diff.png";
    EXPECT_NE(message.find(name), std::string::npos) << message;
    // The message ends with a quoted path. Starting at size - 2 skips the closing quote and finds
    // the opening one: in see "a.png", of size 11, the search finds index 4, and substr(5, 5)
    // gives a.png.
    const std::size_t quote = message.rfind('"', message.size() - 2);
    const std::filesystem::path written = message.substr(quote + 1, message.size() - quote - 2);
    platform::PixelImage picture;
    ASSERT_EQ(platform::PngFile::read(written.string(), picture), 0) << written;
    std::filesystem::remove(written);
    // Three screens side by side with two gaps of 8 pixels: 3088 wide, with panels starting at
    // columns 0, 1032 and 2064.
    EXPECT_EQ(picture.getWidth(), 3 * 1024 + 16);
    EXPECT_EQ(picture.getHeight(), 768);
    auto pixel = [&](int x) {
        // The row stride is the wide picture's own width, not 1024. The row is 112, the same as
        // that of the changed pixel.
        const std::size_t i = (static_cast<std::size_t>(3 * 32 + 16) * picture.getWidth() + x) * 4;
        return std::vector<int>(picture.bytes().begin() + static_cast<std::ptrdiff_t>(i),
                                picture.bytes().begin() + static_cast<std::ptrdiff_t>(i + 4));
    };
    // The changed pixel's column, 110, which falls at 110, 1142 and 2174 in the three panels.
    const int x = 8 * 13 + 6;
    EXPECT_EQ(pixel(x),
              std::vector<int>(changed.bytes().begin() + static_cast<std::ptrdiff_t>(at),
                               changed.bytes().begin() + static_cast<std::ptrdiff_t>(at + 4)));
    EXPECT_EQ(pixel(1024 + 8 + x),
              std::vector<int>(shown.bytes().begin() + static_cast<std::ptrdiff_t>(at),
                               shown.bytes().begin() + static_cast<std::ptrdiff_t>(at + 4)));
    // The difference panel marks the changed pixel in opaque red, and the unchanged pixel to its
    // right must not have that colour.
    EXPECT_EQ(pixel(2 * (1024 + 8) + x), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_NE(pixel(2 * (1024 + 8) + x + 1), (std::vector<int>{255, 0, 0, 255}));

    const ::testing::AssertionResult missing = screenMatches((workDir() / "none.png").string());
    EXPECT_FALSE(missing);
    const std::string missingMessage = missing.message();
    EXPECT_NE(missingMessage.find("none.png"), std::string::npos) << missingMessage;
    // This message also ends with a quoted path, so it is cut the same way.
    const std::size_t start = missingMessage.rfind('"', missingMessage.size() - 2);
    const std::filesystem::path actual =
        missingMessage.substr(start + 1, missingMessage.size() - start - 2);
    platform::PixelImage saved;
    EXPECT_EQ(platform::PngFile::read(actual.string(), saved), 0) << actual;
    std::filesystem::remove(actual);
    // No frame has run since shown was taken, so the saved picture must equal it in full, which
    // also shows that writing and reading a PNG loses nothing.
    EXPECT_TRUE(saved == shown);
}

} // namespace
} // namespace tq
