#include "engine/platform/window/FrameDamage.h"

#include <algorithm>
#include <cstring>

namespace tq::platform {

namespace {

// Floor division that rounds towards minus infinity for negative pixels too.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Positions compare by their bits: "exactly the same place", and a NaN
// equals itself so a frame repeated exactly stays unchanged.
bool sameDraw(const FrameDamage::Draw& a, const FrameDamage::Draw& b) {
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
           a.ch == b.ch && a.foreground == b.foreground && a.background == b.background &&
           a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

void FrameDamage::setLayout(int pictureWidth, int pictureHeight, int cornerX, int cornerY,
                            int cellWidth, int cellHeight) {
    width = std::max(pictureWidth, 0);
    height = std::max(pictureHeight, 0);
    regionWidth = std::max(cellWidth, 1);
    regionHeight = std::max(cellHeight, 1);
    originX = std::min(std::max(cornerX, 1 - regionWidth), 0);
    originY = std::min(std::max(cornerY, 1 - regionHeight), 0);
    columns = (width - originX + regionWidth - 1) / regionWidth;
    rows = (height - originY + regionHeight - 1) / regionHeight;
    const std::size_t regions = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    changed.assign(regions, 0);
    spilled.assign(regions, 0);
    invalidate();
}

void FrameDamage::invalidate() {
    kept = false;
    history.clear();
}

void FrameDamage::setWholeShare(double s) { wholeShare = std::min(std::max(s, 0.0), 1.0); }

double FrameDamage::getWholeShare() const { return wholeShare; }

void FrameDamage::beginFrame() { draws.clear(); }

void FrameDamage::add(const Draw& draw) { draws.push_back(draw); }

bool FrameDamage::regionsOf(const Draw& draw, int& c0, int& r0, int& c1, int& r1) const {
    if (draw.right < draw.left || draw.bottom < draw.top || draw.right < 0 || draw.bottom < 0 ||
        draw.left >= width || draw.top >= height) {
        return false;
    }
    c0 = std::max(floorDiv(draw.left - originX, regionWidth), 0);
    r0 = std::max(floorDiv(draw.top - originY, regionHeight), 0);
    c1 = std::min(floorDiv(draw.right - originX, regionWidth), columns - 1);
    r1 = std::min(floorDiv(draw.bottom - originY, regionHeight), rows - 1);
    return c0 <= c1 && r0 <= r1;
}

void FrameDamage::buildLists(const std::vector<Draw>& frame, std::vector<int>& regionOffsets,
                             std::vector<int>& regionEntries) {
    const std::size_t regions = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    regionOffsets.assign(regions + 1, 0);
    int c0 = 0;
    int r0 = 0;
    int c1 = 0;
    int r1 = 0;
    for (const Draw& draw : frame) {
        if (!regionsOf(draw, c0, r0, c1, r1)) {
            continue;
        }
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                ++regionOffsets[static_cast<std::size_t>(r * columns + c) + 1];
            }
        }
    }
    for (std::size_t i = 1; i <= regions; ++i) {
        regionOffsets[i] += regionOffsets[i - 1];
    }
    regionEntries.resize(static_cast<std::size_t>(regionOffsets[regions]));
    // Filled in drawing order, so each region's list keeps it.
    cursor.assign(regionOffsets.begin(), regionOffsets.end() - 1);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (!regionsOf(frame[i], c0, r0, c1, r1)) {
            continue;
        }
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                regionEntries[static_cast<std::size_t>(
                    cursor[static_cast<std::size_t>(r * columns + c)]++)] = static_cast<int>(i);
            }
        }
    }
}

bool FrameDamage::sameList(int region) const {
    const std::size_t r = static_cast<std::size_t>(region);
    const int begin = offsets[r];
    const int count = offsets[r + 1] - begin;
    const int lastBegin = lastOffsets[r];
    if (lastOffsets[r + 1] - lastBegin != count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const Draw& now =
            draws[static_cast<std::size_t>(entries[static_cast<std::size_t>(begin + i)])];
        const Draw& then = lastDraws[static_cast<std::size_t>(
            lastEntries[static_cast<std::size_t>(lastBegin + i)])];
        if (!sameDraw(now, then)) {
            return false;
        }
    }
    return true;
}

void FrameDamage::collectRuns(const std::vector<std::uint8_t>& marks,
                              std::vector<Run>& runs) const {
    runs.clear();
    for (int r = 0; r < rows; ++r) {
        int c = 0;
        while (c < columns) {
            if (marks[static_cast<std::size_t>(r * columns + c)] == 0) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && marks[static_cast<std::size_t>(r * columns + c)] != 0) {
                ++c;
            }
            const int left = std::max(originX + first * regionWidth, 0);
            const int right = std::min(originX + c * regionWidth, width);
            const int top = std::max(originY + r * regionHeight, 0);
            const int bottom = std::min(originY + (r + 1) * regionHeight, height);
            if (left < right && top < bottom) {
                runs.push_back(Run{left, top, right - left, bottom - top});
            }
        }
    }
}

void FrameDamage::settle(int age) {
    buildLists(draws, offsets, entries);
    const int regions = columns * rows;
    const std::size_t regionCount = static_cast<std::size_t>(regions);
    redrawn.clear();
    changedRuns.clear();
    spilledRuns.clear();
    // What this frame changed against the last one, kept for later frames
    // whose picture is older.
    std::vector<std::uint8_t> frameMask(regionCount, 1);
    if (kept) {
        for (std::size_t i = 0; i < regionCount; ++i) {
            frameMask[i] = sameList(static_cast<int>(i)) ? 0 : 1;
        }
    }
    whole = !kept || regions == 0 || age < 1 || age > MAX_AGE ||
            history.size() < static_cast<std::size_t>(age - 1);
    if (!whole) {
        int touched = 0;
        for (std::size_t i = 0; i < regionCount; ++i) {
            std::uint8_t mark = frameMask[i];
            for (int back = 0; back + 1 < age && mark == 0; ++back) {
                mark = history[static_cast<std::size_t>(back)][i];
            }
            changed[i] = mark;
            spilled[i] = 0;
            touched += mark;
        }
        const int changedCount = touched;
        // Every draw reaching a changed region is drawn again, in order.
        marked.assign(draws.size(), 0);
        for (int i = 0; i < regions; ++i) {
            if (changed[static_cast<std::size_t>(i)] == 0) {
                continue;
            }
            for (int e = offsets[static_cast<std::size_t>(i)];
                 e < offsets[static_cast<std::size_t>(i) + 1]; ++e) {
                marked[static_cast<std::size_t>(entries[static_cast<std::size_t>(e)])] = 1;
            }
        }
        int c0 = 0;
        int r0 = 0;
        int c1 = 0;
        int r1 = 0;
        for (std::size_t d = 0; d < draws.size(); ++d) {
            if (marked[d] == 0) {
                continue;
            }
            redrawn.push_back(static_cast<int>(d));
            regionsOf(draws[d], c0, r0, c1, r1);
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) {
                    const std::size_t region = static_cast<std::size_t>(r * columns + c);
                    if (changed[region] == 0 && spilled[region] == 0) {
                        spilled[region] = 1;
                        ++touched;
                    }
                }
            }
        }
        if (touched > wholeShare * regions) {
            whole = true;
        } else {
            collectRuns(changed, changedRuns);
            collectRuns(spilled, spilledRuns);
            share = static_cast<double>(changedCount) / regions;
        }
    }
    if (whole) {
        std::fill(changed.begin(), changed.end(), std::uint8_t{1});
        std::fill(spilled.begin(), spilled.end(), std::uint8_t{0});
        redrawn.clear();
        int c0 = 0;
        int r0 = 0;
        int c1 = 0;
        int r1 = 0;
        for (std::size_t d = 0; d < draws.size(); ++d) {
            if (regionsOf(draws[d], c0, r0, c1, r1)) {
                redrawn.push_back(static_cast<int>(d));
            }
        }
        share = 1.0;
    }
    history.insert(history.begin(), std::move(frameMask));
    if (history.size() > static_cast<std::size_t>(MAX_AGE - 1)) {
        history.pop_back();
    }
    // What was just compared becomes what the kept picture shows.
    lastDraws = draws;
    lastOffsets.swap(offsets);
    lastEntries.swap(entries);
    kept = true;
}

bool FrameDamage::isWhole() const { return whole; }

const std::vector<int>& FrameDamage::getRedrawn() const { return redrawn; }

const std::vector<FrameDamage::Run>& FrameDamage::getChangedRuns() const { return changedRuns; }

const std::vector<FrameDamage::Run>& FrameDamage::getSpilledRuns() const { return spilledRuns; }

double FrameDamage::getRedrawnShare() const { return share; }

int FrameDamage::getColumns() const { return columns; }

int FrameDamage::getRows() const { return rows; }

bool FrameDamage::isChanged(int column, int row) const {
    if (column < 0 || column >= columns || row < 0 || row >= rows) {
        return false;
    }
    return changed[static_cast<std::size_t>(row * columns + column)] != 0;
}

bool FrameDamage::isSpilled(int column, int row) const {
    if (column < 0 || column >= columns || row < 0 || row >= rows) {
        return false;
    }
    return spilled[static_cast<std::size_t>(row * columns + column)] != 0;
}

} // namespace tq::platform
