/*
 * Flood fills a map's walkable cells into numbered regions, then uses those numbers to remove or
 * join the smaller ones. Every public operation that takes a map begins with label(), which
 * replaces the labels and sizes that the getters return. The queue is a plain vector shared by the
 * flood fill and the tunnel search, read by a moving index and holding cells as y * w + x.
 */
#include "engine/toolkit/Regions.h"

namespace tq::toolkit {

namespace {

// The four straight steps come first: label() takes the first 4 or all 8, and connect() takes only
// the first 4.
constexpr int STEPS[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

} // namespace

int Regions::label(const Grid<bool>& walkable, bool diagonal) {
    const int w = walkable.width();
    const int h = walkable.height();
    labels.resize(w, h, -1);
    sizes.clear();
    const int directions = diagonal ? 8 : 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!walkable.at(x, y) || labels.at(x, y) >= 0) {
                continue;
            }
            // The next free number is the count of finished regions. A single row of floor, floor,
            // wall, floor gets labels 0, 0, -1, 1 and sizes 2, 1.
            const int region = static_cast<int>(sizes.size());
            int size = 0;
            queue.clear();
            queue.push_back(y * w + x);
            labels.at(x, y) = region;
            // The queue grows during the loop, which would invalidate iterators, so it is walked
            // by index.
            for (std::size_t q = 0; q < queue.size(); ++q) {
                const int cx = queue[q] % w;
                const int cy = queue[q] / w;
                ++size;
                for (int d = 0; d < directions; ++d) {
                    const int nx = cx + STEPS[d][0];
                    const int ny = cy + STEPS[d][1];
                    if (walkable.inBounds(nx, ny) && walkable.at(nx, ny) && labels.at(nx, ny) < 0) {
                        // Labelled when queued, not when taken out, so no cell enters the queue
                        // twice and size counts each cell once.
                        labels.at(nx, ny) = region;
                        queue.push_back(ny * w + nx);
                    }
                }
            }
            sizes.push_back(size);
        }
    }
    return static_cast<int>(sizes.size());
}

int Regions::getLargest() const {
    int largest = -1;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Strictly greater keeps the earlier region: sizes 4, 7, 7 give region 1.
        if (largest < 0 || sizes[i] > sizes[static_cast<std::size_t>(largest)]) {
            largest = static_cast<int>(i);
        }
    }
    return largest;
}

bool Regions::isConnected(const Grid<bool>& walkable, bool diagonal) {
    return label(walkable, diagonal) <= 1;
}

int Regions::keepLargest(Grid<bool>& walkable, bool diagonal) {
    // The map is not labelled again after filling, so the labels and sizes still describe it as it
    // was before.
    label(walkable, diagonal);
    const int keep = getLargest();
    int filled = 0;
    for (int y = 0; y < walkable.height(); ++y) {
        for (int x = 0; x < walkable.width(); ++x) {
            if (walkable.at(x, y) && labels.at(x, y) != keep) {
                walkable.at(x, y) = false;
                ++filled;
            }
        }
    }
    return filled;
}

int Regions::connect(Grid<bool>& walkable, bool diagonal) {
    const int count = label(walkable, diagonal);
    if (count <= 1) {
        return 0;
    }
    const int w = walkable.width();
    const int h = walkable.height();
    const int main = getLargest();
    // One search outwards from the largest region over the whole map gives
    // every cell its nearest way there; a region's tunnel starts from its
    // cell nearest to the largest.
    from.resize(w, h, -2);
    queue.clear();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (labels.at(x, y) == main) {
                // In from, -2 marks a cell not reached yet and -1 a cell of the largest region,
                // where a tunnel ends. Other values are the index of the neighbour one step nearer
                // to that region.
                from.at(x, y) = -1;
                queue.push_back(y * w + x);
            }
        }
    }
    std::vector<int> nearest(static_cast<std::size_t>(count), -1);
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int cx = queue[q] % w;
        const int cy = queue[q] / w;
        const int here = labels.at(cx, cy);
        // Cells leave the queue in order of distance, so the first one met of a region is its
        // nearest.
        if (here >= 0 && here != main && nearest[static_cast<std::size_t>(here)] < 0) {
            nearest[static_cast<std::size_t>(here)] = queue[q];
        }
        for (int d = 0; d < 4; ++d) {
            const int nx = cx + STEPS[d][0];
            const int ny = cy + STEPS[d][1];
            if (!walkable.inBounds(nx, ny) || from.at(nx, ny) != -2) {
                continue;
            }
            // The outer ring stays solid unless it is floor already.
            const bool ring = nx == 0 || ny == 0 || nx == w - 1 || ny == h - 1;
            if (ring && !walkable.at(nx, ny)) {
                continue;
            }
            from.at(nx, ny) = queue[q];
            queue.push_back(ny * w + nx);
        }
    }
    int tunnels = 0;
    for (int region = 0; region < count; ++region) {
        int cell = nearest[static_cast<std::size_t>(region)];
        // A region stays at -1 when solid cells of the outer ring cut it off from the search.
        if (region == main || cell < 0) {
            continue;
        }
        bool dug = false;
        while (cell >= 0) {
            // A tunnel dug for an earlier region may already cover this whole way; then nothing is
            // dug and it is not counted.
            dug = dug || !walkable.at(cell % w, cell / w);
            walkable.at(cell % w, cell / w) = true;
            cell = from.at(cell % w, cell / w);
        }
        tunnels += dug ? 1 : 0;
    }
    // Labels the joined map, so the getters match the cells just dug.
    label(walkable, diagonal);
    return tunnels;
}

} // namespace tq::toolkit
