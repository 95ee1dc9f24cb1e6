#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/platform/GlyphShapes.h"
#include "engine/types/Charmap.h"

namespace tq::platform::web {

// What the page needs beside a frame's cell changes to draw them: the
// shapes the engine draws itself (box drawing, blocks, shades), each handed
// over once for the cell size, and with a tile sheet the tile of each cell.
class PageGlyphs {
public:
    // The numbers before a shape's rectangles, and in each rectangle.
    static constexpr std::size_t SHAPE_HEAD = 2;
    static constexpr std::size_t RECT_FIELDS = 5;

    PageGlyphs(int cellWidth, int cellHeight);

    // Tiles from now on: each code point's tile in the charmap, below
    // tileCount.
    void setSheet(const Charmap& charmap, int tileCount);
    // The font from now on.
    void dropSheet();
    bool hasSheet() const;
    // The page has forgotten the shapes it was handed (a new canvas).
    void forgetShapes();

    // For CellChanges' fours: the shapes of the code points not handed over
    // before, as [code point, rectangle count, then left, top, width,
    // height and coverage (0-255) of each rectangle] (empty when none is
    // new), and with a sheet one tile per change (-1 for none).
    void prepare(const std::vector<std::int32_t>& changes);
    const std::vector<std::int32_t>& getNewShapes() const;
    const std::vector<std::int32_t>& getTiles() const;

private:
    int cellWidth;
    int cellHeight;
    bool sheet;
    Charmap charmap;
    int tileCount;
    std::unordered_set<char32_t> handed;
    std::vector<ShapeRect> rects;
    std::vector<std::int32_t> newShapes;
    std::vector<std::int32_t> tiles;
};

} // namespace tq::platform::web
