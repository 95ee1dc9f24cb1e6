/*
 * Checks how an animation steps through its sprite's frames, when a frame counts as too short, and
 * how a sprite treats frames beyond its capacity. Nothing is visible without a window, so the
 * tests use the log as their probe: a frame with too little text logs one message each time it is
 * drawn. Counting those messages around a series of draws tells how many of them really showed a
 * frame, while the index and slowdown count are read from the animation directly.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Animation.h"
#include "engine/display/Frame.h"
#include "engine/display/Sprite.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

const std::string TOO_FEW = "Frame: String has too few characters";

// Without a window nothing reaches the screen, but a frame whose text is one
// character short still walks its cells and logs once per draw: the log
// tells which draws showed a frame.
std::unique_ptr<Sprite> shortFramedSprite(int frames, int slowdown) {
    auto sprite = std::make_unique<Sprite>(frames);
    for (int i = 0; i < frames; ++i) {
        // Two cells but one character, so each draw of this frame logs the message exactly once.
        sprite->addFrame(Frame(2, 1, "x"));
    }
    sprite->setSlowdown(slowdown);
    return sprite;
}

using AnimationTest = EngineTest;

TEST_F(AnimationTest, SequencesOfIndexAndCountAcrossDraws) {
    struct Case {
        std::string name;
        int frames;
        int slowdown;
        int index;
        int count;
        int swapToFrames; // 0: keep the sprite
        // (index, slowdownCount) after each draw
        std::vector<std::pair<int, int>> after;
        int shown; // draws that showed a frame
    };
    // With slowdown 4 the count goes 1, 2, 3, and the fourth draw sets it back to 0 and moves the
    // index. Slowdown 0 behaves like 1. A count of -1 freezes the animation: the frame is shown
    // but nothing moves. An index outside the frames shows nothing yet still advances: index 7
    // with slowdown 4 takes four blank draws to wrap to 0, so only the fifth of its draws shows a
    // frame.
    const Case cases[] = {
        {"three frames slowdown 1", 3, 1, 0, 0, 0, {{1, 0}, {2, 0}, {0, 0}, {1, 0}, {2, 0}}, 5},
        {"two frames slowdown 4",
         2,
         4,
         0,
         0,
         0,
         {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 0}},
         8},
        {"one frame slowdown 1", 1, 1, 0, 0, 0, {{0, 0}, {0, 0}, {0, 0}}, 3},
        {"one frame slowdown 3", 1, 3, 0, 0, 0, {{0, 1}, {0, 2}, {0, 0}, {0, 1}}, 4},
        {"slowdown 0 changes every draw", 2, 0, 0, 0, 0, {{1, 0}, {0, 0}}, 2},
        {"frozen", 3, 1, 1, -1, 0, {{1, -1}, {1, -1}, {1, -1}}, 3},
        {"index 7 slowdown 1", 3, 1, 7, 0, 0, {{0, 0}, {1, 0}}, 1},
        {"index 7 slowdown 4", 3, 4, 7, 0, 0, {{7, 1}, {7, 2}, {7, 3}, {0, 0}, {0, 1}}, 1},
        {"negative index climbs back", 3, 1, -2, 0, 0, {{-1, 0}, {0, 0}, {1, 0}}, 1},
        {"sprite swapped while index is 2", 3, 1, 2, 0, 2, {{0, 0}, {1, 0}, {0, 0}}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<Sprite> sprite = shortFramedSprite(k.frames, k.slowdown);
        std::unique_ptr<Sprite> other = shortFramedSprite(k.swapToFrames, k.slowdown);
        Animation animation;
        animation.setSprite(sprite.get());
        animation.setIndex(k.index);
        animation.setSlowdownCount(k.count);
        // Swapping after the index is set leaves index 2 pointing past a sprite of two frames. The
        // swap keeps the index; the first draw shows nothing and wraps to 0, so two of the three
        // draws show a frame.
        if (k.swapToFrames > 0) {
            animation.setSprite(other.get());
            EXPECT_EQ(animation.getIndex(), k.index);
        }
        // The log keeps growing from case to case, so only the difference belongs to this one.
        const int before = countLog(TOO_FEW);
        for (std::size_t i = 0; i < k.after.size(); ++i) {
            EXPECT_EQ(animation.draw(Vector(5.0f, 5.0f)), 0);
            EXPECT_EQ(animation.getIndex(), k.after[i].first) << "after draw " << i + 1;
            EXPECT_EQ(animation.getSlowdownCount(), k.after[i].second) << "after draw " << i + 1;
        }
        EXPECT_EQ(countLog(TOO_FEW) - before, k.shown);
    }
}

// The failure is reported before any stepping, so a sprite set later carries on from the same
// index and count.
TEST_F(AnimationTest, WithoutASpriteDrawFailsAndNothingMoves) {
    Animation animation;
    animation.setIndex(2);
    animation.setSlowdownCount(3);
    EXPECT_EQ(animation.draw(Vector(1.0f, 1.0f)), -1);
    EXPECT_EQ(animation.getIndex(), 2);
    EXPECT_EQ(animation.getSlowdownCount(), 3);
    EXPECT_EQ(animation.getSprite(), nullptr);
}

// Empty text is not the same as too little text: the 3 by 2 frame has none of its six characters,
// yet it logs nothing and takes its turn like any other.
TEST_F(AnimationTest, EmptyFrameDrawsNothingLogsNothingAndStillAdvances) {
    Sprite sprite(2);
    sprite.addFrame(Frame());
    sprite.addFrame(Frame(3, 2, ""));
    sprite.setSlowdown(1);
    Animation animation;
    animation.setSprite(&sprite);
    EXPECT_EQ(animation.draw(Vector(1.0f, 1.0f)), 0);
    EXPECT_EQ(animation.getIndex(), 1);
    EXPECT_EQ(animation.draw(Vector(1.0f, 1.0f)), 0);
    EXPECT_EQ(animation.getIndex(), 0);
    EXPECT_EQ(countLog(TOO_FEW), 0);
}

using FrameTest = EngineTest;

TEST_F(FrameTest, TooShortTextLogsOncePerDraw) {
    struct Case {
        int width;
        int height;
        std::string text;
        int logged;
    };
    // A 3 by 2 frame needs six characters. With four it is two short but still logs once, not once
    // per missing cell; with eight the surplus is ignored, and with none it counts as empty.
    const Case cases[] = {
        {3, 2, "abcdef", 0},   {3, 2, "abcd", 1}, {3, 2, "", 0},
        {3, 2, "abcdefgh", 0}, {0, 0, "abc", 0},  {1, 3, "ab", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const int before = countLog(TOO_FEW);
        Frame(k.width, k.height, k.text).draw(Vector(10.0f, 5.0f), WHITE);
        EXPECT_EQ(countLog(TOO_FEW) - before, k.logged);
    }
    const Frame frame(3, 2, "abcd");
    frame.draw(Vector(10.0f, 5.0f), WHITE);
    frame.draw(Vector(10.0f, 5.0f), WHITE);
    // Two messages from the cases above, for "abcd" and "ab", and one for each of the two draws
    // here: the message repeats with every draw of the same frame.
    EXPECT_EQ(countLog(TOO_FEW), 4);
}

using SpriteTest = EngineTest;

TEST_F(SpriteTest, NewSpriteDefaultsAndFullSpriteDropsFrames) {
    Sprite sprite(2);
    EXPECT_EQ(sprite.getColor(), WHITE);
    EXPECT_EQ(sprite.getSlowdown(), 0);
    EXPECT_EQ(sprite.getFrameCount(), 0);
    EXPECT_EQ(sprite.getMaxFrameCount(), 2);
    sprite.addFrame(Frame(1, 1, "a"));
    sprite.addFrame(Frame(1, 1, "b"));
    EXPECT_EQ(countLog("Sprite: Sprite full, cannot add new frame."), 0);
    sprite.addFrame(Frame(1, 1, "c"));
    EXPECT_EQ(countLog("Sprite: Sprite full, cannot add new frame."), 1);
    EXPECT_EQ(sprite.getFrameCount(), 2);
    // The refused frame did not overwrite the last one kept.
    EXPECT_EQ(sprite.getFrame(1).getText(), "b");

    // Nothing throws for an index outside the frames.
    EXPECT_EQ(sprite.getFrame(2).getText(), "");
    EXPECT_EQ(sprite.getFrame(-1).getWidth(), 0);

    // With room for no frames even the first is refused, which brings the message count from 1 to
    // 2.
    Sprite empty(0);
    empty.addFrame(Frame(1, 1, "a"));
    EXPECT_EQ(countLog("Sprite: Sprite full, cannot add new frame."), 2);
    EXPECT_EQ(empty.getFrameCount(), 0);
}

} // namespace
} // namespace tq::test
