#pragma once

#include <cmath>

#include "engine/types/Vector.h"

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
    // Cells of the default's 13 : 32 shape, at any scale, keep its classic
    // look: the background 1/10 cell left of and 1/5 cell below the glyph
    // origin at the cell's corner. Every other shape draws its background
    // exactly on its cell, so the grid fills the window edge to edge.
    bool classicCell() const { return cellWidth() * 32 == cellHeight() * 13; }
    // How far the glyph origin sits below the cell's top-left corner (zero
    // or less). A glyph's baseline lies its size below the origin; where the
    // descenders (a fifth of the size) would then leave the cell, as in a
    // square one, the glyph is raised. The browser places glyphs the same way.
    float glyphTop() const {
        const double size = characterSize();
        const double room = cellHeight() - std::ceil(0.2 * size);
        return room < size ? static_cast<float>(room - size) : 0.0f;
    }
    // The background's top-left corner relative to the glyph origin.
    float backgroundLeft() const {
        return classicCell() ? -static_cast<float>(cellWidth()) / 10.0f : 0.0f;
    }
    float backgroundTop() const {
        return classicCell() ? static_cast<float>(cellHeight()) / 5.0f : -glyphTop();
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
