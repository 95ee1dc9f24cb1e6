#include "engine/platform/CellGrid.h"

#include <cmath>

namespace tq::platform {

CellGrid::CellGrid(int gridColumns, int gridRows)
    : columns(0), rows(0), drawnListKept(true), shownListKept(true) {
    resize(gridColumns, gridRows);
}

void CellGrid::resize(int gridColumns, int gridRows) {
    columns = gridColumns > 0 ? gridColumns : 0;
    rows = gridRows > 0 ? gridRows : 0;
    drawn.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Cell());
    shown = drawn;
    changed.clear();
    forgetDraws();
}

void CellGrid::clear() {
    drawn.assign(drawn.size(), Cell());
    shown.assign(shown.size(), Cell());
    changed.clear();
    forgetDraws();
}

void CellGrid::forgetDraws() {
    drawnList.clear();
    shownList.clear();
    drawnListKept = true;
    shownListKept = true;
}

int CellGrid::getColumns() const { return columns; }

int CellGrid::getRows() const { return rows; }

std::size_t CellGrid::size() const { return drawn.size(); }

int CellGrid::indexOf(Vector viewPosition) const {
    // Compared as floats first: NaN and huge positions never reach an int.
    const float x = std::floor(viewPosition.x + 0.5f);
    const float y = std::floor(viewPosition.y + 0.5f);
    if (!(x >= 0.0f && x < static_cast<float>(columns) && y >= 0.0f &&
          y < static_cast<float>(rows))) {
        return -1;
    }
    return static_cast<int>(y) * columns + static_cast<int>(x);
}

bool CellGrid::draw(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background,
                    std::uint32_t style) {
    const int index = indexOf(viewPosition);
    if (index < 0) {
        return false;
    }
    drawn[static_cast<std::size_t>(index)] = Cell{ch, foreground, background, style};
    if (drawnListKept) {
        if (drawnList.size() < DRAWS_PER_CELL * drawn.size()) {
            drawnList.push_back(Draw{viewPosition.x, viewPosition.y, ch, foreground, background});
        } else {
            drawnListKept = false;
            drawnList.clear();
        }
    }
    return true;
}

const std::vector<std::size_t>& CellGrid::present(bool whole) {
    changed.clear();
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (whole || drawn[i] != shown[i]) {
            changed.push_back(i);
        }
    }
    const double share =
        drawn.empty() ? 0.0
                      : static_cast<double>(changed.size()) / static_cast<double>(drawn.size());
    ++stats.frames;
    stats.lastShare = share;
    stats.shareSum += share;
    shown.swap(drawn);
    drawn.assign(drawn.size(), Cell());
    shownList.swap(drawnList);
    shownListKept = drawnListKept;
    drawnList.clear();
    drawnListKept = true;
    return changed;
}

CellGrid::Cell CellGrid::shownAt(int column, int row) const {
    if (column < 0 || column >= columns || row < 0 || row >= rows) {
        return Cell();
    }
    return shown[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
}

CellGrid::Cell CellGrid::drawnAt(int column, int row) const {
    if (column < 0 || column >= columns || row < 0 || row >= rows) {
        return Cell();
    }
    return drawn[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
}

const CellGrid::Cell& CellGrid::shownCell(std::size_t index) const { return shown[index]; }

const CellGrid::Cell& CellGrid::drawnCell(std::size_t index) const { return drawn[index]; }

FrameStats CellGrid::getFrameStats() const { return stats; }

const std::vector<CellGrid::Draw>* CellGrid::shownDraws() const {
    return shownListKept ? &shownList : nullptr;
}

const std::vector<CellGrid::Draw>* CellGrid::drawnDraws() const {
    return drawnListKept ? &drawnList : nullptr;
}

} // namespace tq::platform
