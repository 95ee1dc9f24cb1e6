#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/CellGrid.h"
#include "engine/platform/DisplayRegistry.h"
#include "engine/platform/pixels/BakedGlyphs.h"
#include "engine/platform/pixels/Compositor.h"
#include "engine/platform/pixels/PixelImage.h"
#include "engine/types/Tileset.h"
#include "engine/types/WindowGeometry.h"

namespace tq::platform::web {

// The page's canvas as the window's pixels: each frame's changed cells
// composed (Compositor) into one picture the page copies from, with glyphs
// baked natively, since the page has no FreeType.
class PagePixels {
public:
    explicit PagePixels(const WindowGeometry& geometry);

    // The baked glyphs' file bytes, for the font file the game chose ("" for
    // the engine's own): 0, or -1 with `reason` when they cannot be read,
    // are of another font or hold no glyphs for the geometry's cells (the
    // page draws its own way then).
    int useBaked(const std::string& bytes, const std::string& fontFile, std::string& reason);
    bool isReady() const { return ready; }

    // The largest scale up to `wanted` the glyphs were baked for (at least
    // 1), which the next present composes at.
    int chooseScale(int wanted);
    int getScale() const { return scale; }

    // The sheet's pixels as the page decoded them: tiles from the next
    // present on.
    void useSheet(const Tileset& tileset, PixelImage pixels);

    // The grid's shown frame into the picture: the whole of it when
    // `whole` (or the scale is new); else, where the grid keeps its draws,
    // what differs from the last frame's draws, and otherwise the cells
    // CellChanges listed in `changes`, a row's changes as one run. The
    // pixels drawn again, as left, top, width and height fours.
    const std::vector<std::int32_t>& present(const CellGrid& grid,
                                             const std::vector<std::int32_t>& changes, bool whole);
    const PixelImage& getImage() const { return image; }

private:
    WindowGeometry geometry;
    DisplaySettings settings;
    Compositor compositor;
    std::shared_ptr<const BakedGlyphs> baked;
    PixelImage image;
    std::vector<std::int32_t> areas;
    // The draws the picture shows, where the grid keeps them.
    std::vector<CellGrid::Draw> shownDraws;
    std::vector<Compositor::Box> drawnAgain;
    bool ready;
    int scale;
};

} // namespace tq::platform::web
