/*
 * Feeds small generated pictures to ApngWriter, writes them out and reads the file back through
 * ApngFrames to compare delays, rectangles and the pictures a viewer would see. Frames go in with
 * add or extend before write produces the file. The conversion of a frame time is tested by
 * itself, and refusals are checked by return value, log line and what the writer still holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/pixels/ApngWriter.h"
#include "engine/platform/pixels/PixelImage.h"
#include "tests/support/ApngFrames.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using platform::ApngWriter;
using platform::PixelImage;

class ApngWriterTest : public EngineTest {};

// Pixels are four bytes each; only the first is set, the others stay as reset leaves them.
PixelImage filled(int width, int height, std::uint8_t red) {
    PixelImage image;
    image.reset(width, height);
    for (std::size_t i = 0; i < image.bytes().size(); i += 4) {
        image.bytes()[i] = red;
    }
    return image;
}

// Has a suite name of its own because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(ApngWriterTickTest, AFrameTimeBecomesTheDelayOfOneFrame) {
    struct Case {
        int milliseconds;
        int numerator;
        int denominator;
    };
    // 50, 40 and 20 divide 1000 and become one over a whole rate; 33 becomes 1/30 although that is
    // 33.3 ms. 16 and 7 stay in thousandths, 0 counts as 1 ms, and more than a second stays
    // unreduced.
    const Case cases[] = {{33, 1, 30},  {50, 1, 20},  {16, 16, 1000},
                          {40, 1, 25},  {7, 7, 1000}, {20, 1, 50},
                          {1, 1, 1000}, {0, 1, 1000}, {1500, 1500, 1000}};
    for (const Case& c : cases) {
        int numerator = 0;
        int denominator = 0;
        ApngWriter::tickOf(c.milliseconds, numerator, denominator);
        EXPECT_EQ(numerator, c.numerator) << c.milliseconds;
        EXPECT_EQ(denominator, c.denominator) << c.milliseconds;
    }
}

// Equal frames in a row become one frame that lasts as long as they did.
TEST_F(ApngWriterTest, EqualFramesInARowMergeAndTheirDelaysAdd) {
    const PixelImage a = filled(3, 2, 10);
    const PixelImage b = filled(3, 2, 200);
    ApngWriter writer(1, 30);
    for (const PixelImage* frame : {&a, &a, &a, &b, &a, &a}) {
        ASSERT_EQ(writer.add(*frame), 0);
    }
    // Adds one tick to the last frame without a picture, so the final run of two lasts 3 ticks.
    writer.extend();
    EXPECT_EQ(writer.getFrameCount(), 3);
    ASSERT_EQ(writer.write("out.png"), 0);

    const ApngFrames file(workDir / "out.png");
    EXPECT_TRUE(file.signature && file.crcsHold && file.ended);
    EXPECT_EQ(file.width, 3u);
    EXPECT_EQ(file.height, 2u);
    EXPECT_EQ(file.promised, 3u);
    // The first picture travels in IDAT and later ones in fdAT, each after its own fcTL; acTL
    // announces the number of frames up front.
    EXPECT_EQ(file.order, (std::vector<std::string>{"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT",
                                                    "fcTL", "fdAT", "IEND"}));
    ASSERT_EQ(file.frames.size(), 3u);
    // A frame is merged only with the one right before it: the last run of a stays separate from
    // the first, with b between them.
    const std::uint32_t ticks[] = {3, 1, 3};
    const PixelImage* pictures[] = {&a, &b, &a};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(file.frames[i].delayNumerator, ticks[i]) << i;
        EXPECT_EQ(file.frames[i].delayDenominator, 30u) << i;
        EXPECT_TRUE(file.picture(i, workDir / "frame.png") == *pictures[i]) << i;
    }
}

// After the first frame, each holds only the rectangle that changed, and a
// viewer drawing the rectangles in turn sees every picture as it was added.
TEST_F(ApngWriterTest, AFrameHoldsOnlyTheRectangleThatChanged) {
    const PixelImage first = filled(40, 30, 10);
    PixelImage small = first;
    for (int y = 10; y < 12; ++y) {
        for (int x = 5; x < 8; ++x) {
            small.at(x, y)[1] = 99;
        }
    }
    PixelImage corners = small;
    // Together with the patch above, the edits touch three different colour bytes, so a comparison
    // that skipped one of them would show.
    corners.at(0, 29)[0] = 1;
    corners.at(39, 0)[2] = 2;
    const PixelImage* pictures[] = {&first, &small, &corners, &first};
    ApngWriter writer(1, 30);
    for (const PixelImage* frame : pictures) {
        ASSERT_EQ(writer.add(*frame), 0);
    }
    ASSERT_EQ(writer.write("out.png"), 0);

    const ApngFrames file(workDir / "out.png");
    ASSERT_EQ(file.frames.size(), 4u);
    struct Rect {
        std::uint32_t left, top, width, height;
    };
    // The patch covers x 5 to 7 and y 10 to 11. Two changed pixels in opposite corners stretch the
    // next rectangle over the whole picture, and undoing them does so again.
    const Rect rects[] = {{0, 0, 40, 30}, {5, 10, 3, 2}, {0, 0, 40, 30}, {0, 0, 40, 30}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file.frames[i].left, rects[i].left);
        EXPECT_EQ(file.frames[i].top, rects[i].top);
        EXPECT_EQ(file.frames[i].width, rects[i].width);
        EXPECT_EQ(file.frames[i].height, rects[i].height);
        EXPECT_TRUE(file.picture(i, workDir / "frame.png") == *pictures[i]);
    }
}

// A delay is 16 bits: a still longer than that goes on in a second frame.
TEST_F(ApngWriterTest, AStillLongerThanADelayHoldsSplitsIntoFrames) {
    ApngWriter writer(1, 30);
    const PixelImage a = filled(2, 2, 1);
    for (int i = 0; i < 65535 + 10; ++i) {
        // The first step must be an add, to give extend a frame to lengthen. The tick that no
        // longer fits, i = 65535, is odd and so an extend. The cast gives both branches the type
        // void.
        i % 2 == 0 ? static_cast<void>(writer.add(a)) : writer.extend();
    }
    ASSERT_EQ(writer.write("long.png"), 0);
    const ApngFrames file(workDir / "long.png");
    ASSERT_EQ(file.frames.size(), 2u);
    EXPECT_EQ(file.frames[0].delayNumerator, 65535u);
    EXPECT_EQ(file.frames[1].delayNumerator, 10u);
    // The still goes on as one pixel drawn again, inside the picture.
    EXPECT_EQ(file.frames[1].left + file.frames[1].width, 1u);
    EXPECT_EQ(file.frames[1].top + file.frames[1].height, 1u);
    EXPECT_TRUE(file.picture(1, workDir / "frame.png") == a);
}

TEST_F(ApngWriterTest, RefusesAFrameOfAnotherSizeAndAnEmptyAnimation) {
    ApngWriter empty(1, 30);
    EXPECT_EQ(empty.write("none.png"), -1);
    EXPECT_FALSE(std::filesystem::exists(workDir / "none.png"));
    EXPECT_EQ(countLog("ApngWriter: Not writing 'none.png': the animation has no frames."), 1);

    ApngWriter writer(1, 30);
    ASSERT_EQ(writer.add(filled(4, 4, 0)), 0);
    EXPECT_EQ(writer.add(filled(5, 4, 0)), -1);
    EXPECT_EQ(writer.add(filled(4, 5, 0)), -1);
    EXPECT_EQ(countLog("ApngWriter: A frame of 5 x 4 left out of an animation of 4 x 4."), 1);
    // Refused frames leave the animation as it was, so the next write has a valid frame and fails
    // because of its folder.
    EXPECT_EQ(writer.getFrameCount(), 1);
    EXPECT_EQ(writer.write("missing-folder/out.png"), -1);
}

} // namespace
} // namespace tq::test
