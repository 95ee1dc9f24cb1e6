/*
 * Walks a frame's change list and works out what else is needed to draw it: rectangles for code
 * points not handed over yet and, with a sheet, a tile for each change. The set of handed code
 * points outlasts the frame, while both result lists are rebuilt by prepare and must be read
 * before its next call.
 */
#include "engine/platform/web/PageGlyphs.h"

#include "engine/platform/web/CellChanges.h"

namespace tq::platform::web {

PageGlyphs::PageGlyphs(int cellWidth, int cellHeight)
    : cellWidth(cellWidth), cellHeight(cellHeight), sheet(false), tileCount(0) {}

void PageGlyphs::setSheet(const Charmap& map, int count) {
    charmap = map;
    tileCount = count;
    // A count of 0 leaves the sheet off, and prepare then lists no tiles.
    sheet = count > 0;
}

void PageGlyphs::dropSheet() {
    sheet = false;
    tiles.clear();
}

bool PageGlyphs::hasSheet() const { return sheet; }

void PageGlyphs::forgetShapes() { handed.clear(); }

void PageGlyphs::prepare(const std::vector<std::int32_t>& changes) {
    newShapes.clear();
    tiles.clear();
    for (std::size_t at = 0; at + CellChanges::FIELDS <= changes.size();
         at += CellChanges::FIELDS) {
        const auto ch = static_cast<char32_t>(changes[at + 1]);
        // Comes before the skips below, so that tiles stay in step with the changes.
        if (sheet) {
            tiles.push_back(charmap.tileOf(ch, tileCount));
        }
        // Shapes go over even for code points with a tile: the page draws
        // them should its sheet fail.
        if (!isShapeGlyph(ch) || handed.count(ch) != 0) {
            continue;
        }
        // Marked before the shapes are made, so that a code point without any is not tried again
        // until forgetShapes.
        handed.insert(ch);
        if (!glyphShapes(ch, cellWidth, cellHeight, rects)) {
            continue;
        }
        newShapes.push_back(static_cast<std::int32_t>(ch));
        newShapes.push_back(static_cast<std::int32_t>(rects.size()));
        for (const ShapeRect& rect : rects) {
            newShapes.insert(newShapes.end(),
                             {rect.left, rect.top, rect.width, rect.height, rect.coverage});
        }
    }
}

const std::vector<std::int32_t>& PageGlyphs::getNewShapes() const { return newShapes; }

const std::vector<std::int32_t>& PageGlyphs::getTiles() const { return tiles; }

} // namespace tq::platform::web
