#pragma once

#include "engine/platform/CellGrid.h"
#include "engine/platform/DisplayRegistry.h"
#include "engine/platform/pixels/PixelImage.h"
#include "engine/types/WindowGeometry.h"

namespace tq::platform {

// A grid of cells as the window's pixels.
class Compositor {
public:
    // The shown (or drawn) frame at the geometry and scale. 0, or -1 (logged).
    int compose(const CellGrid& grid, bool shownFrame, const WindowGeometry& geometry, int scale,
                const DisplaySettings& settings, PixelImage& out);
};

} // namespace tq::platform
