/*
 * Keeps one picture of the grid in pixels, redraws only part of it where it can, and returns the
 * rectangles it touched. Nothing is composed until useBaked has accepted a set of glyphs;
 * chooseScale then picks the size, and present updates the picture by comparing draws, composing
 * the whole or patching blocks of changed cells. The picture and the last draws carry over between
 * frames, so each present builds on the one before.
 */
#include "engine/platform/web/PagePixels.h"

#include <algorithm>
#include <utility>

#include "engine/platform/web/CellChanges.h"

namespace tq::platform::web {

PagePixels::PagePixels(const WindowGeometry& geometry)
    : geometry(geometry), ready(false), scale(1) {
    settings.geometry = geometry;
}

int PagePixels::useBaked(const std::string& bytes, const std::string& fontFile,
                         std::string& reason) {
    // Decoded into a set of its own, so that a refusal at a later check leaves the glyphs already
    // in use untouched.
    auto set = std::make_shared<BakedGlyphs>();
    if (BakedGlyphs::decode(bytes, *set, reason) != 0) {
        return -1;
    }
    // Glyphs of another font would pass for the game's without a word.
    const std::string wanted = BakedGlyphs::fontNameOf(fontFile);
    if (set->getFontName() != wanted) {
        const auto named = [](const std::string& name) {
            return name.empty() ? std::string("the built-in font") : "'" + name + "'";
        };
        reason = "they are of " + named(set->getFontName()) + ", not of " + named(wanted);
        return -1;
    }
    if (!set->hasSize(geometry.characterSize())) {
        reason = "it holds no glyphs of " + std::to_string(geometry.characterSize()) + " pixels";
        return -1;
    }
    baked = std::move(set);
    compositor.useBaked(baked);
    ready = true;
    scale = 1;
    image = PixelImage();
    return 0;
}

int PagePixels::chooseScale(int wanted) {
    int best = 1;
    // A missing size does not end the search: with glyphs for scales 1, 2 and 4, a wanted 4 (if
    // MAX_SCALE allows it) gives 4 and a wanted 3 gives 2. Without baked glyphs the answer is 1.
    for (int k = 2; k <= wanted && k <= Compositor::MAX_SCALE && baked; ++k) {
        const WindowGeometry at{geometry.widthInPixels * k, geometry.heightInPixels * k,
                                geometry.widthInCells, geometry.heightInCells};
        if (baked->hasSize(at.characterSize())) {
            best = k;
        }
    }
    scale = best;
    return scale;
}

void PagePixels::useSheet(const Tileset& tileset, PixelImage pixels) {
    compositor.useSheetPixels(tileset, std::move(pixels));
    settings.tileset = tileset;
}

const std::vector<std::int32_t>&
PagePixels::present(const CellGrid& grid, const std::vector<std::int32_t>& changes, bool whole) {
    areas.clear();
    if (!ready) {
        return areas;
    }
    const auto add = [this](const Compositor::Box& a) {
        if (a.right > a.left && a.bottom > a.top) {
            areas.insert(areas.end(), {a.left, a.top, a.right - a.left, a.bottom - a.top});
        }
    };
    const int wantWidth = geometry.widthInPixels * scale;
    const int wantHeight = geometry.heightInPixels * scale;
    const std::vector<CellGrid::Draw>* draws = grid.shownDraws();
    if (draws != nullptr) {
        if (whole) {
            image = PixelImage();
        }
        if (compositor.recomposeDraws(shownDraws, *draws, geometry, scale, settings, image,
                                      drawnAgain) == 0) {
            for (const Compositor::Box& box : drawnAgain) {
                add(box);
            }
        }
        // Replaced only after the comparison, which needs the draws of the frame before.
        shownDraws = *draws;
        return areas;
    }
    shownDraws.clear();
    if (whole || image.getWidth() != wantWidth || image.getHeight() != wantHeight) {
        if (compositor.compose(grid, true, geometry, scale, settings, image) == 0) {
            add(Compositor::Box{0, 0, image.getWidth(), image.getHeight()});
        }
        return areas;
    }
    // Changes come in index order. Each row's run, from its first change
    // to its last, joins the block of rows right above it, so that a frame
    // of many changes is drawn in few pieces.
    const int columns = grid.getColumns();
    // In cells, with right and bottom exclusive. An empty block means no change has been taken
    // yet, and flush skips it.
    Compositor::Box block{0, 0, 0, 0};
    const auto flush = [&]() {
        Compositor::Box drawn;
        if (block.right > block.left &&
            compositor.recompose(grid, true, geometry, scale, settings, block, image, drawn) == 0) {
            add(drawn);
        }
    };
    // With 80 columns, changes 85, 87 and 166 lie at row 1 columns 5 and 7, and row 2 column 6.
    // They grow one block to columns 5 to 7 of rows 1 and 2, so unchanged cells between them are
    // composed again too. A change in row 4 would leave a gap and start a new block.
    for (std::size_t i = 0; i + CellChanges::FIELDS <= changes.size(); i += CellChanges::FIELDS) {
        const int row = changes[i] / columns;
        const int column = changes[i] % columns;
        if (block.right > block.left && row < block.bottom) {
            block.left = std::min(block.left, column);
            block.right = std::max(block.right, column + 1);
        } else if (block.right > block.left && row == block.bottom) {
            block.left = std::min(block.left, column);
            block.right = std::max(block.right, column + 1);
            block.bottom = row + 1;
        } else {
            flush();
            block = Compositor::Box{column, row, column + 1, row + 1};
        }
    }
    // The last block has no later change to push it out.
    flush();
    return areas;
}

} // namespace tq::platform::web
