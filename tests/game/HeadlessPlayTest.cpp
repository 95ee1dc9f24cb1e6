#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/NullBackend.h"
#include "engine/platform/pixels/PixelImage.h"
#include "engine/platform/pixels/PngFile.h"
#include "game/Fish.h"
#include "game/GameSetup.h"
#include "tests/game/GameTest.h"
#include "tests/game/LureOnScreen.h"

namespace tq::platform {
// For readable failures.
inline void PrintTo(const NullBackend::Cell& cell, std::ostream* out) {
    *out << "'" << cell.ch << "' in colour " << static_cast<int>(cell.color);
}
} // namespace tq::platform

namespace tq::test {
namespace {

using platform::NullBackend;

// The whole game as main() runs it, frame by frame through the real loop,
// on a null display: input comes from its script, and what a player would
// see is read from the cells it recorded. Needs no X server and no terminal.
class HeadlessPlayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        provideAssets();
        // The game's own generator, seeded: the same fish every run.
        Fish::setRandomSource(nullptr);
        std::srand(SEED);
        auto owned = std::make_unique<NullBackend>();
        screen = owned.get();
        ASSERT_EQ(DisplayManager::getInstance().setBackend(std::move(owned)), 0);
        GameManager::getInstance().startUp();
        LogManager::getInstance().setFlush(true);
        setUpGame();
    }
    void TearDown() override {
        GameManager::getInstance().shutDown();
        DisplayManager::getInstance().setBackend(nullptr);
        GameTest::TearDown();
    }

    void run(int count) {
        for (int i = 0; i < count; ++i) {
            GameManager::getInstance().runFrame();
        }
    }
    int lureRow(int column) const { return test::lureRow(*screen, column); }
    // Aims at the column, charges the cast bar for 9 frames and casts, as
    // scripted input from the next frame on; runs until the lure has landed.
    // Its row, or -1 when it shows nowhere.
    int cast(int column) {
        const Vector aim(static_cast<float>(column), 12.0f);
        const long long now = screen->getPresentCount();
        screen->queueInputAt(now, NullBackend::mouseMoved(aim));
        screen->queueInputAt(now + 1, NullBackend::mousePressed(aim));
        screen->queueInputAt(now + 10, NullBackend::mousePressed(aim));
        run(30);
        return lureRow(column);
    }
    // Runs until something hides the lure: a fish biting. The frames
    // waited; `limit` when nothing came.
    int waitForBite(int column, int row, int limit) {
        int waited = 0;
        while (waited < limit && lureRow(column) == row) {
            run(1);
            ++waited;
        }
        return waited;
    }
    void click(int column) {
        screen->queueInput(NullBackend::mousePressed(Vector(static_cast<float>(column), 12.0f)));
        run(1);
    }
    int countCatches() const {
        int caught = 0;
        for (const std::string& m : logMessages()) {
            caught += m.rfind("Caught ", 0) == 0 ? 1 : 0;
        }
        return caught;
    }

    static constexpr unsigned SEED = 3;
    NullBackend* screen = nullptr;
};

TEST_F(HeadlessPlayTest, CastWaitForABiteAndLandTheFish) {
    screen->queueInputAt(1, NullBackend::keyPressed(KeyboardKey::P));
    screen->queueInputAt(2, NullBackend::keyReleased(KeyboardKey::P));
    run(1);
    EXPECT_NE(screen->getShownText().find("Press P to play"), std::string::npos)
        << screen->getShownText();
    run(4);
    EXPECT_EQ(screen->getShownText().find("Press P to play"), std::string::npos);
    EXPECT_EQ(screen->getShownRow(0).substr(68), " Caught 0 ");

    const int row = cast(30);
    EXPECT_EQ(countLog("Cast strength: 2"), 1);
    ASSERT_EQ(row, 16) << "the lure did not land in the water:\n" << screen->getShownText();
    const int waited = waitForBite(30, row, 3000);
    ASSERT_LT(waited, 3000) << "no bite";
    EXPECT_EQ(countLog("Fish::hit() - There's a bite!"), 1);
    click(30);
    run(1);

    const std::string line = "Caught a Guppy (Common) of length 5 inches!";
    EXPECT_EQ(countLog(line), 1);
    // The catch line in magenta across row 18, and the tally in the corner.
    const std::string shown = screen->getShownRow(18);
    const std::size_t at = shown.find(line);
    ASSERT_NE(at, std::string::npos) << screen->getShownText();
    for (std::size_t i = 0; i < line.size(); ++i) {
        EXPECT_EQ(screen->getShownCell(static_cast<int>(at + i), 18).color, MAGENTA) << i;
    }
    const std::string tally = " Caught 1 | Best: Guppy, 5 in ";
    EXPECT_EQ(screen->getShownRow(0).substr(78 - tally.size()), tally);
    EXPECT_EQ(screen->getShownCell(77, 0), (NullBackend::Cell{' ', YELLOW}));
    EXPECT_EQ(screen->getShownCell(static_cast<int>(78 - tally.size() + 1), 0),
              (NullBackend::Cell{'C', YELLOW}));
    EXPECT_EQ(countLog("It got away... (Guppy, 5 inches)"), 0);
}

// Thousands of frames of play: cast, wait, land, again and again, then Q.
// What the tally shows agrees with the catches the log names.
TEST_F(HeadlessPlayTest, PlaysThousandsOfFramesAndTheTallyCountsEveryCatch) {
    screen->queueInput(NullBackend::keyPressed(KeyboardKey::P));
    run(5);
    const int columns[] = {30, 50, 20, 60, 40};
    int casts = 0;
    while (GameManager::getInstance().getStepCount() < 4000) {
        const int column = columns[casts++ % 5];
        const int row = cast(column);
        ASSERT_GT(row, 8) << "cast " << casts << ":\n" << screen->getShownText();
        waitForBite(column, row, 600);
        // A bite is landed; a lure left alone is reeled in.
        click(column);
        // The catch or miss line holds the rod for a while.
        run(70);
    }
    const int caught = countCatches();
    EXPECT_GE(caught, 3) << casts << " casts";
    // Every cast ended in a catch or in a lure reeled in too soon.
    EXPECT_EQ(caught + countLog("Reeled in too soon"), casts);
    const std::string count = "Caught " + std::to_string(caught) + " | Best: ";
    EXPECT_NE(screen->getShownRow(0).find(count), std::string::npos) << screen->getShownRow(0);

    screen->queueInput(NullBackend::keyPressed(KeyboardKey::Q));
    run(1);
    EXPECT_TRUE(GameManager::getInstance().getGameOver());
}

// F12 saves the frame on screen when it is pressed, on the title and in
// play, each to a file of its own, with one log line naming it.
TEST_F(HeadlessPlayTest, F12SavesTheScreenAsAPictureOnTheTitleAndInPlay) {
    const std::string saved = "DisplayManager: Screenshot saved to '";
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "in play" : "on the title");
        if (playing) {
            screen->queueInputAt(screen->getPresentCount(),
                                 NullBackend::keyPressed(KeyboardKey::P));
        }
        run(3);
        platform::PixelImage shown;
        ASSERT_EQ(DisplayManager::getInstance().captureScreen(shown), 0);
        const std::size_t before = logMessages().size();
        screen->queueInputAt(screen->getPresentCount(), NullBackend::keyPressed(KeyboardKey::F12));
        run(1);

        std::vector<std::string> lines;
        for (std::size_t i = before; i < logMessages().size(); ++i) {
            if (logMessages()[i].rfind(saved, 0) == 0) {
                lines.push_back(logMessages()[i]);
            }
        }
        ASSERT_EQ(lines.size(), 1u);
        const std::string name = lines[0].substr(saved.size(), lines[0].size() - saved.size() - 2);
        EXPECT_EQ(name.rfind("shot-", 0), 0u) << name;
        platform::PixelImage file;
        ASSERT_EQ(platform::PngFile::read((workDir / name).string(), file), 0);
        EXPECT_EQ(file.getWidth(), 1024);
        EXPECT_EQ(file.getHeight(), 768);
        EXPECT_TRUE(file == shown);
    }
    int shots = 0;
    for (const auto& entry : std::filesystem::directory_iterator(workDir)) {
        shots += entry.path().extension() == ".png" ? 1 : 0;
    }
    EXPECT_EQ(shots, 2);
}

} // namespace
} // namespace tq::test
