/*
 * Saves the screen to PNG files and checks the results on disk and in the log. Both tests put a
 * sign on screen and run one frame before the saves that count, since a save is refused until a
 * frame has been shown. Failed saves are judged by their return value and log lines, successful
 * ones by comparing each file with the pixels read from the screen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/display/DisplayManager.h"
#include "engine/platform/pixels/PixelImage.h"
#include "engine/platform/pixels/PngFile.h"
#include "engine/testing/GameTest.h"
#include "engine/world/Object.h"

namespace tq {
namespace {

// Draws one word each frame, so that the pictures compared are not blank.
class Sign : public Object {
public:
    int draw() override {
        return DisplayManager::getInstance().drawString(Vector(10, 3), "sign", YELLOW);
    }
};

class ScreenshotTest : public GameTest {
protected:
    // Counts the display's log lines about screenshots, saved or refused: leaving out the first
    // letter matches both "Screenshot" and "screenshot".
    int saveLines() const {
        int lines = 0;
        for (const std::string& message : logMessages()) {
            lines += message.rfind("DisplayManager: ", 0) == 0 &&
                             message.find("creenshot") != std::string::npos
                         ? 1
                         : 0;
        }
        return lines;
    }
};

// Each way a screenshot cannot be saved says so in one line and leaves no file.
TEST_F(ScreenshotTest, AShotThatCannotBeSavedIsOneLineAndNoFile) {
    DisplayManager& display = DisplayManager::getInstance();
    EXPECT_EQ(display.saveScreenshot("early.png"), -1);
    EXPECT_EQ(countLog("DisplayManager: No screenshot saved to 'early.png': no frame has been "
                       "shown."),
              1);
    EXPECT_FALSE(std::filesystem::exists(workDir() / "early.png"));

    new Sign;
    runFrames(1);
    screenPixels(); // the compositor's own lines, on its first use, come first
    const std::size_t before = logLines().size();
    // A file where the folder would be.
    std::ofstream("blocker") << "x";
    EXPECT_EQ(display.saveScreenshot("blocker/a.png"), -1);
    // The total over the whole log is compared, so a second line from any source would fail here.
    EXPECT_EQ(logLines().size(), before + 1);
    EXPECT_EQ(display.saveScreenshot(""), -1);
    EXPECT_EQ(countLog("DisplayManager: A screenshot needs a file name."), 1);
}

// Shots in the same second are named apart, each the frame on screen.
TEST_F(ScreenshotTest, ShotsWithoutANameAreStampedAndNeverOverwrite) {
    new Sign;
    runFrames(1);
    // No frame runs between this copy and the saves, so all three files must match it.
    const platform::PixelImage shown = screenPixels();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(DisplayManager::getInstance().saveScreenshot(), 0);
    }
    EXPECT_EQ(saveLines(), 3);
    // Had two shots shared a name, fewer than three files would be left.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(workDir())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".png") {
            names.insert(name);
            EXPECT_EQ(name.rfind("shot-", 0), 0u) << name;
            EXPECT_EQ(countLog("DisplayManager: Screenshot saved to '" + name + "'."), 1);
            EXPECT_TRUE(picturesMatch(shown, entry.path().string()));
        }
    }
    EXPECT_EQ(names.size(), 3u);
}

} // namespace
} // namespace tq
