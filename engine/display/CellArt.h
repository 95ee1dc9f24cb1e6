#pragma once

#include <cstddef>
#include <vector>

#include "engine/types/Rgb.h"
#include "engine/types/Vector.h"

namespace tq {

// A picture made of cells in layers, as REXPaint draws them (XpFile loads
// and saves its .xp files). Every layer has the art's width and height.
//
// Drawn, each cell of the picture is the cell of the topmost layer that is
// not transparent there, whole: its glyph, foreground and background. An
// upper layer's glyph never sits on a lower layer's background, as in
// REXPaint. Where every layer is transparent nothing is drawn, so what was
// drawn there before shows.
class CellArt {
public:
    // REXPaint keeps at most 9 layers; a side is at most the engine's grid
    // (DisplayManager's GRID_CELLS_MAX).
    static constexpr int LAYERS_MAX = 9;
    static constexpr int SIDE_MAX = 1000;

    struct Cell {
        char32_t ch = U' ';
        Rgb foreground{255, 255, 255};
        Rgb background{0, 0, 0};
        bool transparent = false;
    };

    // An empty art: no layers, 0 x 0.
    CellArt() = default;
    // `layers` layers of width x height. The first layer's cells are white
    // spaces on black; any others start transparent. Sizes outside 1 to
    // SIDE_MAX, or layers outside 1 to LAYERS_MAX, give an empty art and a
    // log line.
    CellArt(int width, int height, int layers = 1);

    int getWidth() const;
    int getHeight() const;
    int getLayerCount() const;
    bool isEmpty() const;

    // Adds a transparent layer on top: 0, or -1 and a log line when the art
    // is empty or has LAYERS_MAX layers.
    int addLayer();

    // A layer's cell, x from the left and y from the top: 0, or -1 and a log
    // line when there is no such cell (`cell` is then untouched).
    int getCell(int layer, int x, int y, Cell& cell) const;
    int setCell(int layer, int x, int y, const Cell& cell);
    // For code that has checked its indices; no checks.
    const Cell& at(int layer, int x, int y) const;

    // Draws the composed picture with its top-left cell at `topLeft` (world
    // coordinates) through DisplayManager::drawCh. -1 when the display
    // cannot draw.
    int draw(Vector topLeft) const;

private:
    bool holds(int layer, int x, int y) const;
    std::size_t index(int x, int y) const;

    int width = 0;
    int height = 0;
    // Layer by layer, each row after row.
    std::vector<std::vector<Cell>> layers;
};

bool operator==(const CellArt::Cell& a, const CellArt::Cell& b);
bool operator!=(const CellArt::Cell& a, const CellArt::Cell& b);

} // namespace tq
