#pragma once

#include "engine/world/Vector.h"

namespace tq::platform {

// The window's pixel geometry: its size in pixels and in cells, and what
// follows from them. Everything that turns cells into pixels or back reads
// it from here, so the window's size can change in one place.
struct WindowGeometry {
    int widthInPixels;
    int heightInPixels;
    int widthInCells;
    int heightInCells;

    // Whole pixels per cell (13 x 32 for the default window).
    int cellWidth() const { return widthInPixels / widthInCells; }
    int cellHeight() const { return heightInPixels / heightInCells; }
    // Glyphs are drawn at twice the cell's width (a bold glyph is about half
    // an em wide), but no taller than the cell: 26 in the default 13 x 32
    // cell, 16 in a 16 x 16 one.
    unsigned characterSize() const {
        return static_cast<unsigned>(2 * cellWidth() < cellHeight() ? 2 * cellWidth()
                                                                    : cellHeight());
    }
    Vector cellsToPixels(Vector cells) const {
        return Vector(cells.x * static_cast<float>(cellWidth()),
                      cells.y * static_cast<float>(cellHeight()));
    }
    // Float division by the whole-pixel cell size, unrounded.
    Vector pixelsToCells(Vector pixels) const {
        return Vector(pixels.x / static_cast<float>(cellWidth()),
                      pixels.y / static_cast<float>(cellHeight()));
    }
    bool operator==(const WindowGeometry& o) const {
        return widthInPixels == o.widthInPixels && heightInPixels == o.heightInPixels &&
               widthInCells == o.widthInCells && heightInCells == o.heightInCells;
    }
    bool operator!=(const WindowGeometry& o) const { return !(*this == o); }
};

} // namespace tq::platform
