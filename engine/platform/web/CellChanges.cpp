#include "engine/platform/web/CellChanges.h"

namespace tq::platform::web {

CellChanges::CellChanges(int columns, int rows) : grid(columns, rows) {}

void CellChanges::draw(Vector viewPosition, char32_t ch, Color color) {
    draw(viewPosition, ch, toRgb(color), toRgb(BLACK));
}

void CellChanges::draw(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background) {
    grid.draw(viewPosition, ch, foreground, background);
}

const std::vector<std::int32_t>& CellChanges::present(bool whole) {
    changes.clear();
    for (const std::size_t index : grid.present(whole)) {
        const CellGrid::Cell& cell = grid.shownCell(index);
        changes.push_back(static_cast<std::int32_t>(index));
        changes.push_back(static_cast<std::int32_t>(cell.ch));
        changes.push_back(packed(cell.foreground));
        changes.push_back(packed(cell.background));
    }
    return changes;
}

double CellChanges::lastShare() const { return grid.getFrameStats().lastShare; }

FrameStats CellChanges::getFrameStats() const { return grid.getFrameStats(); }

int CellChanges::getColumns() const { return grid.getColumns(); }

int CellChanges::getRows() const { return grid.getRows(); }

} // namespace tq::platform::web
