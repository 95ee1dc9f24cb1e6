#pragma once

#include <string>

#include "engine/platform/DisplayBackend.h"
#include "engine/platform/web/CellChanges.h"
#include "engine/platform/web/PageGlyphs.h"
#include "engine/platform/web/PagePixels.h"
#include "engine/types/Tileset.h"
#include "engine/types/WindowGeometry.h"

namespace tq::platform::web {

// The grid on a canvas in the page (Emscripten builds only): the window's
// own pixels, composed here (PagePixels) from glyphs baked for the game's
// font and cells, and copied onto the canvas. Without baked glyphs, the
// page draws the window's cell geometry and colours in the engine's font,
// loaded by the page as a web font, or in the game's font with the
// engine's for what it lacks, or from a tile sheet; box drawing, blocks and
// shades drawn from their geometry (GlyphShapes.h). Only the cells that
// changed since the last frame are drawn again. The canvas takes the largest whole scale the page
// has room for, letterboxed, and pointer positions are mapped back to cells. Keys and buttons mean
// what they mean in the window: presses (repeated only when key repeat is on), releases, moves and
// button presses.
class WebBackend : public DisplayBackend {
public:
    explicit WebBackend(const WindowGeometry& geometry);
    // Before open: the game's font file (a relative path looked for as
    // findAsset does) and its tile sheet (an empty path for none). One that
    // cannot be read or that the browser cannot decode is logged once and
    // the engine's font draws instead.
    void setFontFile(const std::string& fontFile);
    void setTileset(const Tileset& tileset);
    ~WebBackend() override;

    // -1 (logged) when the page has no canvas that draws in 2D.
    int open() override;
    void close() override;
    bool isOpen() const override;

    using DisplayBackend::drawCell;
    void drawCell(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background) override;
    void present() override;
    bool pollInput(InputEvent& event) override;
    void setKeyRepeat(bool enabled) override;
    // The page's title (document.title): at once when open, else at open.
    void setTitle(const std::string& title) override;
    FrameStats getFrameStats() const override;
    const WindowGeometry* getDrawnGeometry() const override;
    const CellGrid* shownCells() const override;

private:
    void handOverFont();
    void handOverSheet();
    // Logs what the page could not decode, once each.
    void checkPageLoads();
    // The baked glyphs, once: without them (logged) the page draws.
    void loadBaked();

    WindowGeometry geometry;
    CellChanges cells;
    PageGlyphs glyphs;
    PagePixels pixels;
    std::string fontFile;
    Tileset tileset;
    // What the page does with each: 0 nothing or decoding, 1 in use, -1 failed.
    int fontState;
    int sheetState;
    bool opened;
    bool keyRepeat;
    int scale;
    // The scale the cells are composed at; 0 when the page draws them.
    int pixelScale;
    // Set by the game; the page keeps its own title otherwise.
    std::string title;
    bool titled;
    bool bakedTried;
};

} // namespace tq::platform::web
