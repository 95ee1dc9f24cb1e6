#include "engine/platform/pixels/Compositor.h"

namespace tq::platform {

// Backgrounds and a block for each glyph: enough to tell frames apart.
int Compositor::compose(const CellGrid& grid, bool shownFrame, const WindowGeometry& geometry,
                        int scale, const DisplaySettings& settings, PixelImage& out) {
    static_cast<void>(settings);
    const int k = scale < 1 ? 1 : scale;
    const int cw = geometry.cellWidth() * k;
    const int ch = geometry.cellHeight() * k;
    out.width = geometry.widthInPixels * k;
    out.height = geometry.heightInPixels * k;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    for (int row = 0; row < grid.getRows(); ++row) {
        for (int column = 0; column < grid.getColumns(); ++column) {
            const CellGrid::Cell cell =
                shownFrame ? grid.shownAt(column, row) : grid.drawnAt(column, row);
            for (int y = row * ch; y < (row + 1) * ch && y < out.height; ++y) {
                for (int x = column * cw; x < (column + 1) * cw && x < out.width; ++x) {
                    const bool glyph = cell.ch != ' ' && x - column * cw >= cw / 4 &&
                                       x - column * cw < cw * 3 / 4 && y - row * ch >= ch / 4 &&
                                       y - row * ch < ch * 3 / 4;
                    const Rgb c = glyph ? cell.foreground : cell.background;
                    std::uint8_t* p =
                        &out.pixels[(static_cast<std::size_t>(y) * out.width + x) * 4];
                    p[0] = c.r;
                    p[1] = c.g;
                    p[2] = c.b;
                    p[3] = 255;
                }
            }
        }
    }
    return 0;
}

} // namespace tq::platform
