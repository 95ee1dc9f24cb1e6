#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/CellGrid.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/platform/DisplayRegistry.h"
#include "engine/platform/GlyphShapes.h"
#include "engine/platform/WindowControl.h"
#include "engine/platform/window/CompositedPresent.h"
#include "engine/platform/window/KeptFrame.h"
#include "engine/platform/window/WindowScale.h"
#include "engine/types/Tileset.h"
#include "engine/types/WindowGeometry.h"
#include "engine/types/WindowOptions.h"

namespace sf {
class Font;
class RectangleShape;
class RenderTarget;
class RenderWindow;
class Text;
} // namespace sf

namespace tq::platform {

class CellBatch;
class GlyphSources;

// The SFML window: each cell's background and bold glyph drawn in
// pixels by the geometry it is given, times a whole scale. A window of
// another shape (resized, fullscreen) shows the grid centred between black
// bands, and pointer positions are mapped back through the same placement.
class WindowBackend : public DisplayBackend, public WindowControl {
public:
    // A window for a grid of this geometry at scale 1, opened with the
    // options, drawing from the tile sheet where it has a tile.
    WindowBackend(const WindowGeometry& geometry, std::string title, std::string fontFile,
                  const WindowOptions& options = WindowOptions(),
                  const Tileset& tileset = Tileset());
    ~WindowBackend() override;

    // The font file every game gets unless it names another.
    static constexpr const char* DEFAULT_FONT_FILE = "tq-font.ttf";

    // Opens the window (a window closed earlier is replaced) and the font:
    // the font file from the working directory, else from the program's
    // folder, else the font built into the library. Both fallbacks are
    // logged for a font file the game named, and silent for the default.
    // -1 when no font opens; the window stays open then. What the font
    // lacks is drawn from the built-in font; what neither has, as U+FFFD or
    // a hollow box, each such code point named once in the log. A tile
    // sheet that cannot be read is logged, and the font draws.
    int open() override;
    void close() override;
    bool isOpen() const override;

    using DisplayBackend::drawCell;
    void drawCell(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background) override;
    // Presents the frame and clears the window to black.
    void present() override;
    bool pollInput(InputEvent& event) override;
    void setKeyRepeat(bool enabled) override;
    FrameStats getFrameStats() const override;

    // Renames the window at once when open, else names the next one.
    void setTitle(const std::string& title) override;
    WindowControl* window() override;
    // Applies what changed: the scale (1 to SCALE_MAX, or SCALE_FIT for the
    // largest that fits the desktop) and the resize frame at the next open;
    // fullscreen at once when open; batching and damage tracking from the
    // next draw.
    //
    // Batched drawing (the default) records each character's background and
    // glyph and submits the frame in a few draw calls of many quads each,
    // with the same pixels as drawing each character with its own two draw
    // calls, the reference path. Damage tracking (used while batching) draws
    // again only the regions whose draws changed since the frame the
    // window's back buffer still shows, straight into it, with the same
    // pixels as drawing every frame whole; a frame the caller reaches into
    // (flush, getWindow) is drawn whole.
    //
    // Composed frames (the default, with batching, where the window's pixels
    // are the grid's at a whole scale) are composed on the CPU as
    // screenshots are, into a picture kept between frames, and copied into
    // the back buffer only where it lacks them: with a software OpenGL
    // driver a copy costs far less than drawing quads. The window then shows
    // exactly what Compositor::compose makes of the same draws. A frame the
    // caller reaches into is composed as far as it was drawn, and the rest
    // drawn over it.
    void setWindowOptions(const WindowOptions& options) override;
    // Submits what has been batched so far, so the window holds the frame
    // and the caller may read it or draw over it; the next frame is then
    // drawn whole.
    void flush() override;
    // The sf::RenderWindow, for a caller that draws into it: this frame is
    // then drawn whole, straight into the window.
    void* windowObject() override;
    // The grid's geometry at the scale it is drawn at now.
    const WindowGeometry* getDrawnGeometry() const override;
    // Kept beside the batch rather than read back from the window: reading
    // pixels back stalls the GPU and, after a swap, finds an undefined back
    // buffer; the cells give the same picture as every other backend.
    const CellGrid* shownCells() const override;

private:
    // Reads the frame back and where it sits, for tests.
    friend class WindowTestAccess;

    void setBatching(bool batched);
    void setDamageTracking(bool tracked);
    void setComposited(bool composited);
    // True while this frame's cells go to the composed picture.
    bool compositing() const;
    // Ends composing for this frame: what was recorded goes to the window
    // now, composed when `compose` and it can be, else to the batch; later
    // cells are drawn the other ways.
    void endCompositing(bool compose);
    // The draws in fallbackDraws go to damage tracking or the batch.
    void drawTheOtherWays();
    // Before a frame drawn the other ways: a composed frame left in the back
    // buffer is cleared away first.
    void leaveComposed();
    CompositedPresent::Canvas compositedCanvas();
    // Switches between fullscreen and the window at once when open, else at
    // the next open.
    void setFullscreen(bool fullscreen);
    // Puts the frame drawn so far into the window as present() will show
    // it, without showing it, and keeps tracking: for reading it back
    // through getWindowForReading.
    void composeFrame();
    // The window for reading its pixels only.
    const sf::RenderWindow* getWindowForReading() const;
    // Where the grid's picture sits in the window.
    WindowScale::Placement getPlacement() const;

    // Opens the font file or the built-in font; -1 (logged) when neither opens.
    int openFontOrBuiltIn();
    // The reference path's picture of a cell drawn from its tile (`tile`) or
    // as the box of a code point no font has; false, nothing drawn, for any
    // other.
    bool drawTileOrBox(char32_t ch, float px, float py, Rgb foreground, bool tile);
    // Settings a newly opened window needs, its layout and a black frame.
    void prepareWindow();
    // Picks the drawing scale and the picture's place for the window's size.
    void layOut();
    // Covers what the view shows beyond the grid, where the window has bands.
    void blackenBands(sf::RenderTarget& target) const;
    // True while this frame's cells are recorded for the kept picture.
    bool recording() const;
    // Ends recording for this frame: the window is cleared and what was
    // recorded goes to the batch, as if it had been drawn there.
    void drawDirectly();
    // What the kept frame draws with; only while the window is open.
    KeptFrame::Canvas canvas();
    void countFrame(double share);
    // Draws what the batch holds, without giving up its record of which
    // pixels are still black.
    void submitBatch() const;

    // The geometry at scale 1, and the one drawn at now.
    const WindowGeometry base;
    WindowGeometry geometry;
    CellGrid shownGrid;
    WindowScale::Placement placement;
    // The grid pixels the view spans: the grid's own, or more (see layOut).
    int viewWidth;
    int viewHeight;
    unsigned laidOutWidth;
    unsigned laidOutHeight;
    int startScale;
    bool resizable;
    bool fullscreen;
    bool keyRepeat;
    // The window's size to come back to from fullscreen.
    unsigned windowedWidth;
    unsigned windowedHeight;
    std::string title;
    const std::string fontFile;
    const Tileset tileset;
    std::unique_ptr<sf::Font> font;
    // Which font, tile or replacement draws each code point.
    std::unique_ptr<GlyphSources> sources;
    std::unique_ptr<sf::RenderWindow> renderWindow;
    // One shape and one text, built on the first draw and then reconfigured,
    // so drawing a character builds no SFML objects.
    std::unique_ptr<sf::RectangleShape> cellBackground;
    std::unique_ptr<sf::Text> glyph;
    // The rectangles of the engine-drawn glyph the reference path draws.
    std::vector<ShapeRect> shapeRects;
    std::unique_ptr<CellBatch> batch;
    bool batching;

    // Damage tracking: the last frame's picture and this frame's cells.
    KeptFrame keptFrame;
    // Composed frames, with the font and sheet the window draws.
    CompositedPresent composite;
    DisplaySettings drawnWith;
    std::vector<KeptFrame::CellDraw> fallbackDraws;
    // The back buffer still holds a composed frame nothing cleared.
    bool composedInWindow;
    // Something was drawn since the last present.
    bool drewThisFrame;
    FrameStats stats;
};

} // namespace tq::platform
