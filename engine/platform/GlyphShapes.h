#pragma once

#include <cstdint>
#include <vector>

namespace tq::platform {

// One rectangle of a glyph the engine draws itself, in whole pixels from the
// cell's top-left corner. The foreground goes over the background by
// coverage / 255: 255 for lines and blocks, less for the shades.
struct ShapeRect {
    int left;
    int top;
    int width;
    int height;
    std::uint8_t coverage;
};

// True for the box-drawing lines (U+2500 to U+257F but the diagonals
// U+2571 to U+2573, left to the font), the block elements and shades
// (U+2580 to U+259F).
bool isShapeGlyph(char32_t codePoint);

// Clears `out` and fills it with the rectangles of the glyph in a cell of
// the given size, all inside the cell. False, nothing added, for a code
// point the engine does not draw itself; true and nothing added for an
// empty cell. A line sits on the same pixels in every cell of a size, so it
// meets the line of the next cell exactly.
bool glyphShapes(char32_t codePoint, int cellWidth, int cellHeight, std::vector<ShapeRect>& out);

// The hollow box drawn for a code point no font has: four edges, each as
// left, top, right, bottom in whole pixels from the cell's top-left corner.
void missingBoxEdges(int cellWidth, int cellHeight, float edges[4][4]);

} // namespace tq::platform
