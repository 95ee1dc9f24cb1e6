#pragma once

#include <cstdint>
#include <vector>

#include "engine/types/Rgb.h"

namespace tq::platform {

// Works out which pixels of a frame must be drawn again when the picture of
// the last frame is kept. The picture is cut into rectangular regions of
// whole pixels. A region changed when the ordered list of draws touching it
// differs from the last frame's: same characters, colours and exact
// positions in the same order give the same pixels, anything else may not.
//
// A changed region is blackened and every draw touching it drawn again, in
// order. Those draws may spill into unchanged neighbours; their pixels are
// put back from the kept picture afterwards ("spilled" regions), so nothing
// outside the changed regions changes. Restoring instead of widening the
// redraw keeps one changed cell from spreading through a screen of glyphs
// that each overhang their neighbour.
//
// The picture to draw into may be older than the last frame (a window's
// back buffer a few presents old): settle() then redraws the union of the
// damage since the frame it shows.
//
// Pure bookkeeping: no drawing, no SFML.
class FrameDamage {
public:
    // One draw: what identifies it, and every pixel it may touch.
    struct Draw {
        float x = 0.0f;
        float y = 0.0f;
        char32_t ch = ' ';
        Rgb foreground = toRgb(WHITE);
        Rgb background = toRgb(BLACK);
        // Inclusive pixel box; a little wide is harmless, narrow is a bug.
        int left = 0;
        int top = 0;
        int right = -1;
        int bottom = -1;
    };
    // A rectangle of pixels, clamped to the picture.
    struct Run {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    // The picture's size in pixels and its regions: regionWidth x
    // regionHeight pixels each, the first one's corner at (originX, originY),
    // which lies in (-regionWidth, 0] x (-regionHeight, 0]. Forgets the
    // kept frame.
    void setLayout(int width, int height, int originX, int originY, int regionWidth,
                   int regionHeight);
    // The kept picture no longer shows the last frame: the next is drawn whole.
    void invalidate();

    // Starts collecting a frame's draws, in drawing order.
    void beginFrame();
    void add(const Draw& draw);
    // The share of regions to touch (changed and spilled into) above which a
    // frame is drawn whole, unless set otherwise.
    static constexpr double DEFAULT_WHOLE_SHARE = 0.5;
    // The oldest picture settle() can bring up to date, in frames.
    static constexpr int MAX_AGE = 4;
    // Compares the frame with the last one settled and keeps it as the last.
    // `age` says which frame the picture shows: 1 the last one settled, n
    // the one n frames back; 0 (or older than MAX_AGE or than the frames
    // compared since the layout) means unknown, and the frame is drawn whole.
    void settle(int age = 1);
    // Above this share of the regions to touch the frame is drawn whole
    // (0 to 1; 1 never, 0 always).
    void setWholeShare(double share);
    double getWholeShare() const;

    // After settle: the whole picture is to be cleared and drawn again.
    bool isWhole() const;
    // The draws to draw again, as indices into the frame's draws in order.
    const std::vector<int>& getRedrawn() const;
    // Pixels to blacken before drawing again, and pixels to put back from
    // the kept picture after; empty when the whole picture is redrawn.
    const std::vector<Run>& getChangedRuns() const;
    const std::vector<Run>& getSpilledRuns() const;
    // The share of the regions drawn again, 0 to 1.
    double getRedrawnShare() const;

    int getColumns() const;
    int getRows() const;
    bool isChanged(int column, int row) const;
    bool isSpilled(int column, int row) const;

private:
    // The regions a draw's box reaches; false when it lies off the picture.
    bool regionsOf(const Draw& draw, int& c0, int& r0, int& c1, int& r1) const;
    // Every region's draws, as offsets into one array of draw indices.
    void buildLists(const std::vector<Draw>& draws, std::vector<int>& offsets,
                    std::vector<int>& entries);
    bool sameList(int region) const;
    void collectRuns(const std::vector<std::uint8_t>& marks, std::vector<Run>& runs) const;

    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
    int regionWidth = 1;
    int regionHeight = 1;
    int columns = 0;
    int rows = 0;
    bool kept = false;
    bool whole = true;
    double share = 1.0;
    double wholeShare = DEFAULT_WHOLE_SHARE;
    // The regions each recent frame changed against the one before, newest
    // first: a frame drawn without a valid comparison counts as all changed.
    std::vector<std::vector<std::uint8_t>> history;

    std::vector<Draw> draws;
    std::vector<int> offsets;
    std::vector<int> entries;
    std::vector<Draw> lastDraws;
    std::vector<int> lastOffsets;
    std::vector<int> lastEntries;
    std::vector<int> cursor;

    std::vector<std::uint8_t> changed;
    std::vector<std::uint8_t> spilled;
    std::vector<std::uint8_t> marked;
    std::vector<int> redrawn;
    std::vector<Run> changedRuns;
    std::vector<Run> spilledRuns;
};

} // namespace tq::platform
