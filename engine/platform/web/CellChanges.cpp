#include "engine/platform/web/CellChanges.h"

#include <cmath>

namespace tq::platform::web {

CellChanges::CellChanges(int columns, int rows)
    : columns(columns > 0 ? columns : 0), rows(rows > 0 ? rows : 0),
      drawn(static_cast<std::size_t>(this->columns) * static_cast<std::size_t>(this->rows)),
      shown(drawn.size()) {}

void CellChanges::draw(Vector viewPosition, char ch, Color color) {
    draw(viewPosition, ch, toRgb(color), toRgb(BLACK));
}

void CellChanges::draw(Vector viewPosition, char ch, Rgb foreground, Rgb background) {
    // Compared as floats first: NaN and huge positions never reach an int.
    const float x = std::floor(viewPosition.x + 0.5f);
    const float y = std::floor(viewPosition.y + 0.5f);
    if (!(x >= 0.0f && x < static_cast<float>(columns) && y >= 0.0f &&
          y < static_cast<float>(rows))) {
        return;
    }
    const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                              static_cast<std::size_t>(x);
    drawn[index] = Cell{ch, foreground, background};
}

const std::vector<std::int32_t>& CellChanges::present(bool whole) {
    changes.clear();
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (whole || drawn[i] != shown[i]) {
            changes.push_back(static_cast<std::int32_t>(i));
            changes.push_back(static_cast<unsigned char>(drawn[i].ch));
            changes.push_back(packed(drawn[i].foreground));
            changes.push_back(packed(drawn[i].background));
        }
    }
    shown.swap(drawn);
    for (Cell& cell : drawn) {
        cell = Cell();
    }
    return changes;
}

double CellChanges::lastShare() const {
    return shown.empty()
               ? 0.0
               : static_cast<double>(changes.size() / FIELDS) / static_cast<double>(shown.size());
}

int CellChanges::getColumns() const { return columns; }

int CellChanges::getRows() const { return rows; }

} // namespace tq::platform::web
