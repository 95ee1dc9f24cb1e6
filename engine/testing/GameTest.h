#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/DisplayBackend.h"
#include "engine/platform/NullBackend.h"
#include "engine/platform/pixels/PixelImage.h"
#include "engine/types/Color.h"
#include "engine/types/Input.h"
#include "engine/types/Rgb.h"
#include "engine/types/Vector.h"

namespace tq {

// A GoogleTest fixture for a game's tests (CMake target Tesselink::testing).
// Each test starts the engine on the null display, which draws nowhere and
// takes scripted input, in a fresh temporary working folder (the log,
// "tesselink.log", and anything the game saves go there; XDG_DATA_HOME
// points inside it). The world's boundary and view are the whole grid, the
// sound is silent, and both Random::engine() and rand() start from
// GameTest::TEST_SEED, so a test draws the same numbers whatever ran before
// it (setSeed gives others). A test builds its scene, queues input, runs
// frames and reads the screen and the log; tear-down stops every manager and
// deletes the folder, so tests never depend on each other's order.
//
//   class HeroTest : public tq::GameTest {};
//   TEST_F(HeroTest, WalksRightWhileTheKeyIsHeld) {
//       tq::ResourceManager::getInstance().loadSprite("sprites/hero.txt", "hero");
//       auto* hero = new Hero; // at (39, 12)
//       pressKey(tq::KeyboardKey::RIGHT);
//       runFrames(3);
//       EXPECT_GT(hero->getPosition().x, 39);
//       EXPECT_TRUE(screenShows("Arrow keys walk, Q quits"));
//   }
//
// Relative asset paths that the working folder does not hold are looked for
// next to the test program: stage them there with tesselink_stage_assets.
class GameTest : public ::testing::Test {
public:
    // The seed of Random::engine() and rand() at the start of every test.
    static constexpr unsigned TEST_SEED = 1;

protected:
    // The grid of the null display, in cells; the engine's is 78 x 24.
    explicit GameTest(int columns = 78, int rows = 24);

    void SetUp() override;
    void TearDown() override;

    // Input, delivered by the next frame in the order queued.
    void pressKey(KeyboardKey key);
    void releaseKey(KeyboardKey key);
    // A press and its release, both in the next frame.
    void tapKey(KeyboardKey key);
    // Taps the key of each character: letters (either case), digits, space,
    // '.', ',', '/', '-', '+', '`', newline (Enter), tab (Tab) and the escape
    // character (Escape). -1 and nothing queued when a character has no key.
    int typeKeys(const std::string& text);
    // Types UTF-8 text as a keyboard does: for each character its key's press
    // (where it has a key), the typed character (printable ones only), then
    // the release. -1 and nothing queued when the text is not valid UTF-8.
    int typeText(const std::string& utf8);
    // Pointer positions are cells from the screen's top-left.
    void moveMouse(Vector cell);
    void clickAt(Vector cell, MouseButton button = MouseButton::LEFT);
    // Any scripted event, for the next frame, or for the frame after
    // `frames` more frames have run (0 is the next frame).
    void queueInput(const platform::InputEvent& event);
    void queueInputAfter(long long frames, const platform::InputEvent& event);

    // Runs `count` frames through GameManager::runFrame(), without sleeping,
    // stopping early when the game is over. Returns the frames run.
    int runFrames(int count = 1);

    // The null display: the last frame it showed, scripted input, counts.
    platform::NullBackend& screen() const;
    // The last frame shown: a cell's code point and colour, a row's code
    // points as UTF-8, every row each ended by a newline.
    char32_t charAt(int column, int row) const;
    Color colorAt(int column, int row) const;
    // A cell's exact colours, for games that draw in Rgb.
    Rgb foregroundAt(int column, int row) const;
    Rgb backgroundAt(int column, int row) const;
    std::string rowText(int row) const;
    std::string screenText() const;
    // True when some row of the last frame holds the text.
    bool screenShows(const std::string& text) const;

    // The last frame shown as the window would draw it; an empty picture
    // (and a failed test) before any frame. A region is cells from its
    // top-left corner, clipped to the screen.
    platform::PixelImage screenPixels() const;
    platform::PixelImage screenPixels(int column, int row, int columns, int rows) const;
    // The last frame against a PNG (relative to the folder the test program
    // was started in), each channel within `tolerance`. A mismatch fails
    // the test and writes, in that folder, "<Suite>.<Test>-diff.png": the
    // expected, the actual and their difference (red where they differ)
    // side by side. A missing PNG fails too, and the actual picture is
    // written as "<Suite>.<Test>-actual.png" to start one from.
    ::testing::AssertionResult screenMatches(const std::string& png, int tolerance = 0) const;
    void expectScreenMatches(const std::string& png, int tolerance = 0) const;
    // The same, for a picture already taken (a region, say).
    ::testing::AssertionResult picturesMatch(const platform::PixelImage& actual,
                                             const std::string& png, int tolerance = 0) const;

    // The log's lines so far, exactly as written ("[step] message").
    std::vector<std::string> logLines() const;
    // The same lines without their "[step] " prefix.
    std::vector<std::string> logMessages() const;
    // The files the log says screenshots were saved to, in the test's
    // working folder, in the order saved.
    std::vector<std::filesystem::path> savedScreenshots() const;
    // How many lines carry exactly this message.
    int countLog(const std::string& message) const;
    // True when a line holds the text anywhere.
    bool logContains(const std::string& text) const;

    // The test's working folder.
    const std::filesystem::path& workDir() const;

    // The halves of SetUp and TearDown, for a fixture that starts the engine
    // its own way: a fresh working folder made and entered, XDG_DATA_HOME
    // inside it; the folder left and deleted, HOME and XDG_DATA_HOME put back.
    void enterWorkFolder();
    void leaveWorkFolder();
    // Stops the game and every manager, and clears the game over flag.
    static void stopEngine();

private:
    int columns;
    int rows;
    platform::NullBackend* display = nullptr;
    std::filesystem::path folder;
    std::filesystem::path previousDir;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment;
};

} // namespace tq
