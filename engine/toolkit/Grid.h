#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/types/Vector.h"

namespace tq::toolkit {

// The whole-number cell a position falls in: positions are floats, cells are
// not, and -0.5 belongs to cell -1, not 0.
inline int cellOf(float coordinate) { return static_cast<int>(std::floor(coordinate)); }

// A width x height rectangle of values, row by row: maps, visibility,
// distances. Out-of-bounds access is the caller's to avoid (inBounds); the
// grid checks nothing on at() so that hot loops stay cheap.
template <class T> class Grid {
public:
    using Reference = typename std::vector<T>::reference;
    using ConstReference = typename std::vector<T>::const_reference;

    Grid() = default;
    Grid(int newWidth, int newHeight, const T& value = T()) { resize(newWidth, newHeight, value); }

    int width() const { return gridWidth; }
    int height() const { return gridHeight; }

    bool inBounds(int x, int y) const {
        return x >= 0 && y >= 0 && x < gridWidth && y < gridHeight;
    }
    bool inBounds(Vector position) const {
        return inBounds(cellOf(position.x), cellOf(position.y));
    }

    Reference at(int x, int y) { return cells[index(x, y)]; }
    ConstReference at(int x, int y) const { return cells[index(x, y)]; }
    Reference operator[](Vector position) { return at(cellOf(position.x), cellOf(position.y)); }
    ConstReference operator[](Vector position) const {
        return at(cellOf(position.x), cellOf(position.y));
    }

    // Every cell set to `value`.
    void fill(const T& value) { cells.assign(cells.size(), value); }
    // New extents, every cell `value`; the storage is kept when large enough,
    // so a grid resized to the same or a smaller size never allocates.
    // Negative extents count as 0.
    void resize(int newWidth, int newHeight, const T& value = T()) {
        gridWidth = newWidth > 0 ? newWidth : 0;
        gridHeight = newHeight > 0 ? newHeight : 0;
        cells.assign(static_cast<std::size_t>(gridWidth) * static_cast<std::size_t>(gridHeight),
                     value);
    }

    // The cells, row-major: (x, y) is at y * width + x.
    std::vector<T>& data() { return cells; }
    const std::vector<T>& data() const { return cells; }

    bool operator==(const Grid& other) const {
        return gridWidth == other.gridWidth && gridHeight == other.gridHeight &&
               cells == other.cells;
    }
    bool operator!=(const Grid& other) const { return !(*this == other); }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(gridWidth) +
               static_cast<std::size_t>(x);
    }

    int gridWidth = 0;
    int gridHeight = 0;
    std::vector<T> cells;
};

} // namespace tq::toolkit
