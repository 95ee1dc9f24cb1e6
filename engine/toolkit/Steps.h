#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq::toolkit {

// How a walker moves on a grid: the four sides, or the diagonals too at
// `diagonalCost` times a cell's cost. A diagonal step never squeezes between
// two blocked cells touching at a corner, as sight does not.
struct Steps {
    bool diagonals = true;
    float diagonalCost = 1.41421356f;
};

namespace detail {

// Orthogonal steps first, then diagonals: a fixed order, so ties break the
// same way on every run.
constexpr int stepX[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int stepY[8] = {-1, 0, 1, 0, -1, 1, 1, -1};

// A binary heap of (key, tie, cell) with its storage kept between searches.
// The order is total, so the cells come out in the same order whatever the
// standard library.
class CellHeap {
public:
    struct Entry {
        float key;
        float tie;
        std::int32_t cell;
    };
    void clear();
    bool empty() const;
    void push(float key, float tie, std::int32_t cell);
    Entry pop();
    // Takes every entry added with add() at once, in linear time.
    void add(float key, float tie, std::int32_t cell);
    void build();

private:
    static bool before(const Entry& a, const Entry& b);
    void siftUp(std::size_t at);
    void siftDown(std::size_t at);
    std::vector<Entry> entries;
};

} // namespace detail
} // namespace tq::toolkit
