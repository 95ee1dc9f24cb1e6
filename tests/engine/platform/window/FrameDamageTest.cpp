/*
 * Feeds frames of draws to FrameDamage and checks which regions of the picture it wants painted
 * again. Each frame goes through beginFrame(), add() for each draw in painting order and settle(),
 * and only then are the results read. The object remembers earlier frames, so what one settle()
 * reports depends on the calls before it. Changed regions are painted anew, while spilled ones are
 * unchanged regions that the repainted draws also touch and that have to be restored. When too
 * much changed, or there is nothing to compare with, the whole picture is drawn instead.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "engine/platform/window/FrameDamage.h"

namespace tq::test {
namespace {

using platform::FrameDamage;
using Region = std::pair<int, int>; // column, row

// A 100 x 40 picture of 10 x 10 pixel regions: 10 columns, 4 rows.
constexpr int SIZE = 10;

// A draw at a position in regions, touching the box it covers in pixels
// (one region, plus `overhang` pixels to the right and below).
FrameDamage::Draw draw(char ch, float column, float row, Color color = WHITE, int overhang = 0) {
    // The box edges are inclusive, hence the - 1: column 1.5 covers pixels 15 to 24 and so touches
    // regions 1 and 2. With an overhang of 3 a draw at column 3 ends at pixel 42, inside region 4.
    FrameDamage::Draw d;
    d.x = column;
    d.y = row;
    d.ch = ch;
    d.foreground = toRgb(color);
    d.left = static_cast<int>(column * SIZE);
    d.top = static_cast<int>(row * SIZE);
    d.right = d.left + SIZE - 1 + overhang;
    d.bottom = d.top + SIZE - 1 + overhang;
    return d;
}

using Frame = std::vector<FrameDamage::Draw>;

// What one settled frame reports. The entries of redrawn are indices into that frame's draws, in
// painting order, and changed is left empty when the frame is whole.
struct Result {
    bool whole = false;
    std::set<Region> changed;
    std::set<Region> spilled;
    std::vector<int> redrawn;
};

// Runs one frame through the object and copies out the answers, since the next frame replaces
// them. Age is how many frames old the picture being painted on is; 1 means it shows the frame
// just before this one.
Result settle(FrameDamage& damage, const Frame& frame, int age = 1) {
    damage.beginFrame();
    for (const FrameDamage::Draw& d : frame) {
        damage.add(d);
    }
    damage.settle(age);
    Result r;
    r.whole = damage.isWhole();
    r.redrawn = damage.getRedrawn();
    for (int row = 0; row < damage.getRows(); ++row) {
        for (int column = 0; column < damage.getColumns(); ++column) {
            if (!r.whole && damage.isChanged(column, row)) {
                r.changed.insert({column, row});
            }
            if (damage.isSpilled(column, row)) {
                r.spilled.insert({column, row});
            }
        }
    }
    return r;
}

// A new layout has no frame to compare with, so the first settle() after this is whole and only
// sets the baseline.
FrameDamage laidOut() {
    FrameDamage damage;
    damage.setLayout(100, 40, 0, 0, SIZE, SIZE);
    return damage;
}

TEST(FrameDamageTest, FirstFrameAndFramesAfterInvalidateAreDrawnWhole) {
    FrameDamage damage = laidOut();
    const Frame frame = {draw('a', 1, 1), draw('b', 50, 50)}; // the second lies off the picture
    Result first = settle(damage, frame);
    EXPECT_TRUE(first.whole);
    // Even a whole frame leaves out draws that miss the picture: the second one starts at pixel
    // 500 of 100.
    EXPECT_EQ(first.redrawn, (std::vector<int>{0}));
    EXPECT_DOUBLE_EQ(damage.getRedrawnShare(), 1.0);

    EXPECT_FALSE(settle(damage, frame).whole);
    damage.invalidate();
    EXPECT_TRUE(settle(damage, frame).whole);
    // Setting the very same layout again also drops the remembered frame.
    damage.setLayout(100, 40, 0, 0, SIZE, SIZE);
    EXPECT_TRUE(settle(damage, frame).whole);
}

// Each case: a first frame, then a second, and what the second redraws.
struct Case {
    const char* name;
    Frame before;
    Frame after;
    // Regions where the ordered list of draws touching them differs between the two frames.
    std::set<Region> changed;
    // Unchanged regions reached by a draw that is repainted for the sake of a changed one.
    std::set<Region> spilled;
    // Indices into after, not before; a draw that is gone has no entry.
    std::vector<int> redrawn;
};

TEST(FrameDamageTest, RedrawsWhatChangedAndRestoresWhatItSpillsInto) {
    // Spilling goes one step only. In the case with 'y', region (5, 2) changed and draw 1
    // overhangs into it, so draws 1 and 2 are repainted. Draw 1 also covers (4, 2), (4, 3) and (5,
    // 3), which are spilled. Draw 0 touches (4, 2) too but is not repainted, because that region
    // is restored, not redrawn. Order counts as content: after the swap region (1, 1) differs,
    // while (2, 1) holds 'b' alone both times and is merely spilled into.
    const Case cases[] = {
        {"same frame twice: nothing",
         {draw('a', 1, 1), draw('b', 2, 1)},
         {draw('a', 1, 1), draw('b', 2, 1)},
         {},
         {},
         {}},
        {"one character changed: its region",
         {draw('a', 1, 1), draw('b', 2, 1), draw('c', 3, 1)},
         {draw('a', 1, 1), draw('x', 2, 1), draw('c', 3, 1)},
         {{2, 1}},
         {},
         {1}},
        {"one colour changed: its region",
         {draw('a', 1, 1), draw('b', 2, 1)},
         {draw('a', 1, 1), draw('b', 2, 1, RED)},
         {{2, 1}},
         {},
         {1}},
        {"a fractional move: old and new places",
         {draw('f', 1.5f, 2)},
         {draw('f', 1.6f, 2)},
         {{1, 2}, {2, 2}},
         {},
         {0}},
        {"the same place to the last bit stays",
         {draw('f', 1.3f, 2)},
         {draw('f', 1.3f, 2)},
         {},
         {},
         {}},
        {"overlapping draws swap order: where they overlap, the rest put back",
         {draw('a', 1, 1), draw('b', 1.5f, 1)},
         {draw('b', 1.5f, 1), draw('a', 1, 1)},
         {{1, 1}},
         {{2, 1}},
         {0, 1}},
        {"overlap, then part: the region they shared and the one left",
         {draw('a', 4, 0), draw('b', 4.5f, 0)},
         {draw('a', 4, 0), draw('b', 6, 0)},
         {{4, 0}, {5, 0}, {6, 0}},
         {},
         {0, 1}},
        {"a redrawn draw overhanging an unchanged neighbour spills there",
         {draw('a', 3, 2, WHITE, 3), draw('b', 4, 2), draw('c', 3, 3)},
         {draw('z', 3, 2, WHITE, 3), draw('b', 4, 2), draw('c', 3, 3)},
         {{3, 2}, {4, 2}, {3, 3}, {4, 3}},
         {},
         {0, 1, 2}},
        {"a neighbour's overhang is redrawn with the changed region and spills back",
         {draw('a', 3, 2, WHITE, 3), draw('b', 4, 2, WHITE, 3), draw('c', 5, 2)},
         {draw('a', 3, 2, WHITE, 3), draw('b', 4, 2, WHITE, 3), draw('y', 5, 2)},
         {{5, 2}},
         {{4, 2}, {4, 3}, {5, 3}},
         {1, 2}},
        {"a draw leaving the picture: where it was",
         {draw('a', 9, 3), draw('b', 0, 0)},
         {draw('a', 12, 3), draw('b', 0, 0)},
         {{9, 3}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameDamage damage = laidOut();
        // Only sets the baseline; its result is whole and of no interest.
        settle(damage, c.before);
        const Result r = settle(damage, c.after);
        EXPECT_FALSE(r.whole);
        EXPECT_EQ(r.changed, c.changed);
        EXPECT_EQ(r.spilled, c.spilled);
        EXPECT_EQ(r.redrawn, c.redrawn);
        // Redrawing nothing twice in a row.
        const Result again = settle(damage, c.after);
        // The frame just settled has become the one compared with, so repeating it leaves nothing
        // to do.
        EXPECT_TRUE(again.changed.empty());
        EXPECT_TRUE(again.redrawn.empty());
    }
}

TEST(FrameDamageTest, RunsCoverChangedRegionsRowByRowClampedToThePicture) {
    FrameDamage damage;
    // Regions start 3 pixels left of and 4 above the picture's corner.
    damage.setLayout(100, 40, -3, -4, SIZE, SIZE);
    // The boxes count from the picture's corner, not from the region grid, so they straddle
    // regions: column 0 spans pixels -3 to 6 and column 1 spans 7 to 16, and the box 0 to 9
    // touches both.
    const Frame before = {draw('a', 0, 0), draw('b', 1, 0), draw('c', 5, 2)};
    settle(damage, before);
    const Frame after = {draw('x', 0, 0), draw('y', 1, 0), draw('c', 5, 2)};
    settle(damage, after);
    std::vector<std::vector<int>> runs;
    // Neighbouring regions in a row join into one run, cut off at the picture's edge. Columns 0 to
    // 2 end at pixel 26, so the run is 27 wide; row 0 keeps 6 of its 10 pixels and row 1 starts at
    // 6.
    for (const FrameDamage::Run& run : damage.getChangedRuns()) {
        runs.push_back({run.left, run.top, run.width, run.height});
    }
    // The draws cover pixels 0-19 x 0-9: region columns 0-2, rows 0-1.
    EXPECT_EQ(runs, (std::vector<std::vector<int>>{{0, 0, 27, 6}, {0, 6, 27, 10}}));
    EXPECT_TRUE(damage.getSpilledRuns().empty());
    // The share counts regions, here 3 columns by 2 rows, and not the pixels left after clamping.
    EXPECT_DOUBLE_EQ(damage.getRedrawnShare(), 6.0 / (damage.getColumns() * damage.getRows()));
}

// Three of four rows change, a share of 0.75, which is enough under the default threshold to give
// up on single regions.
TEST(FrameDamageTest, MostOfThePictureChangedIsDrawnWhole) {
    FrameDamage damage = laidOut();
    Frame before;
    Frame after;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 10; ++column) {
            before.push_back(draw('a', static_cast<float>(column), static_cast<float>(row)));
            after.push_back(
                draw(row < 3 ? 'b' : 'a', static_cast<float>(column), static_cast<float>(row)));
        }
    }
    settle(damage, before);
    const Result r = settle(damage, after);
    EXPECT_TRUE(r.whole);
    EXPECT_EQ(r.redrawn.size(), after.size());
    // No runs does not mean nothing to paint, so isWhole() has to be asked first.
    EXPECT_TRUE(damage.getChangedRuns().empty());
}

// A picture n frames old is brought up to date by redrawing what changed in
// any of the last n frames; one older than the frames compared since the
// layout, or of unknown age, is drawn whole.
TEST(FrameDamageTest, AnOlderPictureRedrawsTheUnionOfTheDamageSinceIt) {
    struct AgeCase {
        const char* name;
        // 0 stands for an unknown age.
        int age;
        bool whole;
        std::set<Region> changed;
    };
    const AgeCase cases[] = {
        {"age 1: the last frame's damage", 1, false, {{3, 1}}},
        {"age 2: the last two frames' damage", 2, false, {{2, 1}, {3, 1}}},
        {"age 3: three frames back, before the second was compared",
         3,
         false,
         {{1, 1}, {2, 1}, {3, 1}}},
        {"age 4: older than the frames since the layout", 4, true, {}},
        {"age unknown", 0, true, {}},
        {"older than any kept", FrameDamage::MAX_AGE + 1, true, {}},
    };
    for (const AgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FrameDamage damage = laidOut();
        // Frame 0 drawn whole, then one region changes per frame.
        settle(damage, {draw('a', 1, 1), draw('b', 2, 1), draw('c', 3, 1)});
        // This frame changes (1, 1) and the next one (2, 1). Both are settled at age 1, yet their
        // damage must be kept for a later frame that paints on an older picture.
        settle(damage, {draw('x', 1, 1), draw('b', 2, 1), draw('c', 3, 1)});
        settle(damage, {draw('x', 1, 1), draw('y', 2, 1), draw('c', 3, 1)});
        // At age 3 the picture still shows the first frame, so all three changes are due. At age 4
        // it is older than anything compared, and no list of regions could be complete.
        const Result r = settle(damage, {draw('x', 1, 1), draw('y', 2, 1), draw('z', 3, 1)}, c.age);
        EXPECT_EQ(r.whole, c.whole);
        EXPECT_EQ(r.changed, c.changed);
    }
}

// Drawing whole at a threshold does not lose the frame's own damage: a
// later frame with an older picture still redraws only what changed.
TEST(FrameDamageTest, AFrameDrawnWholeAtTheThresholdKeepsItsDamageForLaterFrames) {
    FrameDamage damage = laidOut();
    // With a threshold of 0 a single changed region out of 40 is enough for a whole frame.
    damage.setWholeShare(0.0);
    settle(damage, {draw('a', 1, 1), draw('b', 5, 2)});
    EXPECT_TRUE(settle(damage, {draw('x', 1, 1), draw('b', 5, 2)}).whole);
    damage.setWholeShare(1.0);
    // A picture of age 2 never received the whole frame in between, so it still shows 'a' at (1,
    // 1). Had that frame's damage been dropped, only (5, 2) would be listed.
    const Result r = settle(damage, {draw('x', 1, 1), draw('y', 5, 2)}, 2);
    EXPECT_FALSE(r.whole);
    EXPECT_EQ(r.changed, (std::set<Region>{{1, 1}, {5, 2}}));
    EXPECT_DOUBLE_EQ(damage.getWholeShare(), 1.0);
}

TEST(FrameDamageTest, PositionsThatAreNotNumbersReachEverywhereAndRepeatQuietly) {
    FrameDamage damage = laidOut();
    FrameDamage::Draw odd = draw('n', 0, 0);
    // The box spans 4000000000 pixels, more than a 32-bit int holds, so it has to be clipped to
    // the picture before any width is taken from it.
    odd.left = -2000000000;
    odd.right = 2000000000;
    // NaN never equals itself, so a plain comparison of positions would report this draw as
    // changed in each frame.
    odd.x = std::numeric_limits<float>::quiet_NaN();
    settle(damage, {draw('a', 1, 1), odd});
    const Result r = settle(damage, {draw('a', 1, 1), odd});
    EXPECT_FALSE(r.whole);
    EXPECT_TRUE(r.changed.empty());
}

} // namespace
} // namespace tq::test
