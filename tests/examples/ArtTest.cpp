/*
 * Checks the art example from its file to the screen. The sample is loaded and compared cell by
 * cell with the sign drawn in code, then shown through an ArtView whose characters and colours are
 * read back from the screen. The last test follows a failed load into both the view's message and
 * the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArtView.h"
#include "Sign.h"
#include "engine/display/CellArt.h"
#include "engine/resources/XpFile.h"
#include "engine/testing/GameTest.h"

namespace tq {
namespace {

const std::string SAMPLE = std::string(TQ_ART_DIR) + "/" + art::SAMPLE_FILE;

class ArtTest : public GameTest {};

TEST_F(ArtTest, TheCommittedSampleIsTheSignDrawnInCode) {
    CellArt loaded;
    ASSERT_EQ(XpFile::load(SAMPLE, loaded), 0);
    const CellArt made = art::makeSign();
    // Sizes and layers are asserted first, because the loops below take their bounds from the
    // drawn sign and use them to index the loaded one.
    ASSERT_EQ(loaded.getWidth(), art::SIGN_WIDTH);
    ASSERT_EQ(loaded.getHeight(), art::SIGN_HEIGHT);
    ASSERT_EQ(loaded.getLayerCount(), made.getLayerCount());
    for (int layer = 0; layer < made.getLayerCount(); ++layer) {
        for (int y = 0; y < made.getHeight(); ++y) {
            for (int x = 0; x < made.getWidth(); ++x) {
                // A copy, so its background can be changed: a transparent cell is expected back
                // from the file with magenta behind it, whatever background the code gave it.
                CellArt::Cell want = made.at(layer, x, y);
                if (want.transparent) {
                    want.background = Rgb{255, 0, 255}; // the format's key
                }
                ASSERT_EQ(loaded.at(layer, x, y), want)
                    << "layer " << layer << " (" << x << ", " << y << "): run "
                    << "art --make-sample in examples/art after changing the sign";
            }
        }
    }
}

TEST_F(ArtTest, TheProgramShowsTheSampleComposed) {
    CellArt sign;
    ASSERT_EQ(XpFile::load(SAMPLE, sign), 0);
    auto* view = new art::ArtView(sign, "none");
    runFrames(1);
    const int left = static_cast<int>(view->topLeft().x);
    const int top = static_cast<int>(view->topLeft().y);
    // The sign is centred with integer division, so an odd cell left over goes to the right: a
    // width of 31 would leave 47 and start at column 23.
    EXPECT_EQ(left, (78 - art::SIGN_WIDTH) / 2);
    EXPECT_EQ(top, (24 - art::SIGN_HEIGHT) / 2);
    struct Expected {
        int x, y;
        char32_t ch;
    };
    for (const Expected& e :
         {Expected{0, 0, U'╔'}, Expected{30, 8, U'╝'}, Expected{11, 2, U'T'}, Expected{6, 2, U'░'},
          Expected{24, 2, U'░'}, Expected{15, 4, U'♥'}, Expected{14, 4, U'─'},
          Expected{22, 6, U'é'}, Expected{31, 5, U'▒'}}) {
        // The table's positions count from the sign's own corner, so they hold wherever the view
        // is centred.
        EXPECT_EQ(charAt(left + e.x, top + e.y), e.ch) << e.x << ", " << e.y;
    }
    EXPECT_EQ(foregroundAt(left + 15, top + 4), (Rgb{220, 40, 60}));
    EXPECT_EQ(backgroundAt(left + 15, top + 4), (Rgb{60, 40, 20}));
    // The shadow's clear corners leave the ground blank.
    EXPECT_EQ(screen().getShownCell(left + 31, top), platform::NullBackend::Cell());
    EXPECT_EQ(screen().getShownCell(left, top + 9), platform::NullBackend::Cell());
    EXPECT_TRUE(screenShows("Q quits"));
}

TEST_F(ArtTest, AMissingSampleIsSaidOnScreenAndInTheLog) {
    CellArt sign;
    EXPECT_EQ(XpFile::load("nowhere.xp", sign), -1);
    // The pointer is not kept, yet the next frame shows the view: constructing it is enough to
    // have it drawn. The screen text is the string given here, while the log line comes from the
    // failed load.
    new art::ArtView(sign, "nowhere.xp cannot be shown: see tesselink.log");
    runFrames(1);
    EXPECT_TRUE(screenShows("nowhere.xp cannot be shown: see tesselink.log"));
    EXPECT_TRUE(logContains("XpFile: cannot load 'nowhere.xp': cannot open it"));
}

} // namespace
} // namespace tq
