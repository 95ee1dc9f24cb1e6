#pragma once

#include "engine/platform/NullBackend.h"
#include "engine/types/Color.h"

namespace tq::test {

// Where the resting lure (a red 'o') shows in a column of what the null
// display last showed: its row, or -1.
inline int lureRow(const platform::NullBackend& screen, int column) {
    for (int row = 0; row < screen.getRows(); ++row) {
        if (screen.getShownCell(column, row) == (platform::NullBackend::Cell{'o', RED})) {
            return row;
        }
    }
    return -1;
}

} // namespace tq::test
