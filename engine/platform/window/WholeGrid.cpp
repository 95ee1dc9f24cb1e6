#include "engine/platform/window/WholeGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/platform/window/CellBatch.h"

namespace tq::platform {

namespace {

// Cells further out than this are not a grid frame.
constexpr int MAX_CELLS = 1 << 15;

// An edge this close to a pixel centre counts as covering it or not,
// whichever is the safe side.
constexpr float CENTRE_MARGIN = 1.0e-3f;

// The first pixel row whose centre lies below an edge at `y`, where the
// origin is a whole pixel and one grid pixel is one window pixel (the only
// layout whose frames are tracked); `lean` moves the edge first.
int firstRowBelow(float y, float lean) { return static_cast<int>(std::ceil(y - 0.5f + lean)); }

const sf::Color BLACK_COLOR(0, 0, 0, 255);

} // namespace

bool WholeGrid::fits(const KeptFrame::Canvas& canvas, char32_t ch) {
    const WindowGeometry& geometry = canvas.geometry;
    const unsigned size = geometry.characterSize();
    if (&canvas.font != fittingFont || size != fittingSize ||
        geometry.cellHeight() != fittingCellHeight || geometry.cellWidth() != fittingCellWidth) {
        std::fill(std::begin(fitting), std::end(fitting), std::uint8_t{0});
        otherFitting.clear();
        fittingFont = &canvas.font;
        fittingSize = size;
        fittingCellHeight = geometry.cellHeight();
        fittingCellWidth = geometry.cellWidth();
    }
    std::uint8_t& known = ch < 256 ? fitting[ch] : otherFitting[ch];
    if (known == 0) {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        const float chh = static_cast<float>(geometry.cellHeight());
        // The band's top relative to the glyph origin, as addCell puts it.
        const float bandTop = geometry.backgroundTop();
        // A tile or an engine-drawn glyph reaches exactly its cell, the band.
        const bool drawn =
            canvas.batch.glyphExtent(canvas.font, geometry, ch, left, top, right, bottom);
        // The pixel rows the glyph covers, counted generously, within
        // those the band covers, counted sparingly.
        const bool inside =
            firstRowBelow(top, -CENTRE_MARGIN) >= firstRowBelow(bandTop, CENTRE_MARGIN) &&
            firstRowBelow(bottom, CENTRE_MARGIN) <= firstRowBelow(bandTop + chh, -CENTRE_MARGIN);
        known = !drawn || inside ? 1 : 2;
    }
    return known == 1;
}

// Turns the chosen draws into cells, stopping at the first that breaks a rule. After a false
// return the list may be partly filled, so only a true result makes it usable.
bool WholeGrid::collect(const KeptFrame::Canvas& canvas,
                        const std::vector<KeptFrame::CellDraw>& draws,
                        const std::vector<int>& order) {
    const float cw = static_cast<float>(canvas.geometry.cellWidth());
    const float chh = static_cast<float>(canvas.geometry.cellHeight());
    const float glyphTop = canvas.geometry.glyphTop();
    cells.clear();
    long long last = -1;
    for (const int i : order) {
        const KeptFrame::CellDraw& draw = draws[static_cast<std::size_t>(i)];
        const float column = std::round(draw.x / cw);
        const float row = std::round((draw.y - glyphTop) / chh);
        // Multiplying back must give the exact position: at a cell width of 10, x = 25 rounds to
        // column 3, and 30 is not 25. The negated range test also turns away NaN, before the casts
        // to int below.
        if (!(column >= 0.0f && column < MAX_CELLS && row >= 0.0f && row < MAX_CELLS) ||
            column * cw != draw.x || row * chh + glyphTop != draw.y || !fits(canvas, draw.ch)) {
            return false;
        }
        const int c = static_cast<int>(column);
        const int r = static_cast<int>(row);
        // Columns stay below MAX_CELLS, so keys are unique and sort by row, then column: row 2,
        // column 5 gives 2 * 32768 + 5 = 65541.
        const long long key = static_cast<long long>(r) * MAX_CELLS + c;
        if (key <= last) {
            return false; // out of reading order, or a cell drawn twice
        }
        cells.push_back(Cell{c, r, i});
        last = key;
    }
    // An empty frame is no grid, so the caller has to handle it by other means.
    return !cells.empty();
}

// Must run before drawGlyphs for the same column: the row boxes then describe earlier columns
// only, and the column's own glyphs land on top of its backgrounds.
void WholeGrid::drawBackgrounds(const KeptFrame::Canvas& canvas,
                                const std::vector<KeptFrame::CellDraw>& draws,
                                const std::vector<int>& column) {
    const float cw = static_cast<float>(canvas.geometry.cellWidth());
    const float chh = static_cast<float>(canvas.geometry.cellHeight());
    std::size_t start = 0;
    for (std::size_t k = 0; k < column.size(); ++k) {
        const Cell& cell = cells[static_cast<std::size_t>(column[k])];
        const KeptFrame::CellDraw& draw = draws[static_cast<std::size_t>(cell.draw)];
        // Each edge as the cell's own rectangle has it.
        const float left = draw.x + canvas.geometry.backgroundLeft();
        const float top = draw.y + canvas.geometry.backgroundTop();
        const sf::Color color = toSfColor(draw.background);
        if (color == BLACK_COLOR) {
            // Only what the row's earlier glyphs covered in the cell: the
            // rest is still the cleared window's black.
            const Reach& reach = reaches[static_cast<std::size_t>(cell.row)];
            // With the cell's left at 20 and the row's glyphs reaching 21.5, only 20 to 21.5 is
            // painted. The box may exceed the real spill, which is harmless because it stays
            // inside a cell that is black anyway.
            if (reach.right > left && reach.bottom > top && reach.top < top + chh) {
                canvas.batch.addBox(left, std::max(top, reach.top),
                                    std::min(left + cw, reach.right),
                                    std::min(top + chh, reach.bottom), color);
            }
            start = k + 1;
            continue;
        }
        // A run needs adjacent rows as well as equal colours: rows 3, 4 and 6 in one colour give
        // two boxes, since row 5 has no cell here to paint.
        if (k + 1 < column.size()) {
            const Cell& next = cells[static_cast<std::size_t>(column[k + 1])];
            if (next.row == cell.row + 1 &&
                draws[static_cast<std::size_t>(next.draw)].background == draw.background) {
                continue; // the run goes on down
            }
        }
        const Cell& first = cells[static_cast<std::size_t>(column[start])];
        const float runTop =
            draws[static_cast<std::size_t>(first.draw)].y + canvas.geometry.backgroundTop();
        canvas.batch.addBox(left, runTop, left + cw, top + chh, color);
        start = k + 1;
    }
}

void WholeGrid::drawGlyphs(const KeptFrame::Canvas& canvas,
                           const std::vector<KeptFrame::CellDraw>& draws,
                           const std::vector<int>& column) {
    for (const int i : column) {
        const Cell& cell = cells[static_cast<std::size_t>(i)];
        const KeptFrame::CellDraw& draw = draws[static_cast<std::size_t>(cell.draw)];
        canvas.batch.addGlyph(canvas.font, canvas.geometry, draw.ch, draw.x, draw.y,
                              toSfColor(draw.foreground));
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        if (canvas.batch.glyphExtent(canvas.font, canvas.geometry, draw.ch, left, top, right,
                                     bottom)) {
            Reach& reach = reaches[static_cast<std::size_t>(cell.row)];
            reach.right = std::max(reach.right, right + draw.x);
            reach.top = std::min(reach.top, top + draw.y);
            reach.bottom = std::max(reach.bottom, bottom + draw.y);
        }
    }
}

// Runs the same check as draw() over the identity order. It batches nothing but overwrites the
// cell list.
bool WholeGrid::isGrid(const KeptFrame::Canvas& canvas,
                       const std::vector<KeptFrame::CellDraw>& draws) {
    everyDraw.resize(draws.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        everyDraw[i] = static_cast<int>(i);
    }
    return collect(canvas, draws, everyDraw);
}

bool WholeGrid::draw(const KeptFrame::Canvas& canvas, const std::vector<KeptFrame::CellDraw>& draws,
                     const std::vector<int>& order) {
    if (!collect(canvas, draws, order)) {
        return false;
    }
    int width = 0;
    int height = 0;
    for (const Cell& cell : cells) {
        width = std::max(width, cell.column + 1);
        height = std::max(height, cell.row + 1);
    }
    // The list only grows, keeping its allocations between frames. Columns past this frame's width
    // may hold old indices, but the loops below stop at width.
    if (columns.size() < static_cast<std::size_t>(width)) {
        columns.resize(static_cast<std::size_t>(width));
    }
    for (int c = 0; c < width; ++c) {
        columns[static_cast<std::size_t>(c)].clear();
    }
    // Cells are in reading order, so appending leaves every column sorted by row, which the run
    // merging relies on.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        columns[static_cast<std::size_t>(cells[i].column)].push_back(static_cast<int>(i));
    }
    constexpr float FAR = std::numeric_limits<float>::max();
    // An inverted box is empty: until a row has drawn a glyph, its black cells paint nothing.
    reaches.assign(static_cast<std::size_t>(height), Reach{-FAR, FAR, -FAR});
    for (int c = 0; c < width; ++c) {
        drawBackgrounds(canvas, draws, columns[static_cast<std::size_t>(c)]);
        drawGlyphs(canvas, draws, columns[static_cast<std::size_t>(c)]);
    }
    canvas.batch.flush(canvas.window, canvas.font, canvas.geometry.characterSize());
    return true;
}

} // namespace tq::platform
