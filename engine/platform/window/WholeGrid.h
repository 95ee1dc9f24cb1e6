#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/platform/window/KeptFrame.h"

namespace tq::platform {

// Draws a whole frame that is a grid in fewer, better ordered quads than
// cell by cell, with the same pixels. A grid frame's draws all sit on whole
// cells, in reading order, each cell at most once, and no glyph reaches out
// of its row's band of backgrounds.
//
// Then nothing in one row touches a pixel of another, and the rows may be
// drawn interleaved as long as each keeps its own order: here a column at a
// time from the left, which the software driver rasterises faster. A black
// background is drawn only over what the row's earlier glyphs spilled into
// its cell (the window was just cleared); coloured ones go down a column as
// one rectangle per run of one colour.
class WholeGrid {
public:
    // Draws the draws at `order` into the just-cleared window (the batch
    // told so) and returns true; or returns false, having drawn nothing,
    // when they are not a grid frame.
    bool draw(const KeptFrame::Canvas& canvas, const std::vector<KeptFrame::CellDraw>& draws,
              const std::vector<int>& order);
    // Whether all of the draws, in their order, make a grid frame.
    bool isGrid(const KeptFrame::Canvas& canvas, const std::vector<KeptFrame::CellDraw>& draws);

private:
    struct Cell {
        int column;
        int row;
        int draw;
    };
    // The box around the glyphs a row has drawn so far.
    struct Reach {
        float right;
        float top;
        float bottom;
    };

    bool collect(const KeptFrame::Canvas& canvas, const std::vector<KeptFrame::CellDraw>& draws,
                 const std::vector<int>& order);
    // Whether the character's glyph stays within its row's band.
    bool fits(const KeptFrame::Canvas& canvas, char32_t ch);
    void drawBackgrounds(const KeptFrame::Canvas& canvas,
                         const std::vector<KeptFrame::CellDraw>& draws,
                         const std::vector<int>& column);
    void drawGlyphs(const KeptFrame::Canvas& canvas, const std::vector<KeptFrame::CellDraw>& draws,
                    const std::vector<int>& column);

    std::vector<Cell> cells;
    std::vector<int> everyDraw;
    // Per column, indices into cells from the top down.
    std::vector<std::vector<int>> columns;
    // Per row.
    std::vector<Reach> reaches;
    // Per character for the current font and size: 0 not asked, 1 fits, 2 not.
    std::uint8_t fitting[256] = {};
    std::unordered_map<char32_t, std::uint8_t> otherFitting;
    const void* fittingFont = nullptr;
    unsigned fittingSize = 0;
    int fittingCellHeight = 0;
    int fittingCellWidth = 0;
};

} // namespace tq::platform
