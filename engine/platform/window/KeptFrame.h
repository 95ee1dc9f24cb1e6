#pragma once

#include <memory>
#include <vector>

#include "engine/display/Color.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/platform/WindowGeometry.h"
#include "engine/platform/window/FrameDamage.h"

namespace sf {
class Font;
class RenderTexture;
class RenderWindow;
class VertexArray;
class View;
} // namespace sf

namespace tq::platform {

class CellBatch;

// Damage tracking for the window: the last frame's picture is kept in a
// texture of the window's size, and a frame draws again only the regions
// whose draws changed (FrameDamage), with the same pixels as drawing it
// whole. While it records, a frame's cells are collected here instead of
// going to the batch; compose() then puts the frame into the window.
//
// A picture is kept only where grid pixels are window pixels (see
// laidOut): there the view spans the grid alone, so the window shows no
// band that the picture would have to blacken.
class KeptFrame {
public:
    // A recorded cell: its glyph origin in grid pixels.
    struct CellDraw {
        float x;
        float y;
        char ch;
        Color color;
    };

    // The window backend's drawing state, lent for one call: the open
    // window laid out with the grid's view, the batch, the font, and the
    // geometry drawn at now.
    struct Canvas {
        sf::RenderWindow& window;
        CellBatch& batch;
        const sf::Font& font;
        const WindowGeometry& geometry;
    };

    KeptFrame();
    ~KeptFrame();
    KeptFrame(const KeptFrame&) = delete;
    KeptFrame& operator=(const KeptFrame&) = delete;

    // Damage tracking on or off; either way the next frame is drawn whole.
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // Keeps nothing: the picture and what was recorded are dropped, and a
    // picture is tried again (after a failure too). For a new window.
    void forget();
    // The window was laid out anew; `gridPixelsAreWindowPixels` says whether
    // a kept picture can match it pixel for pixel. Scaled or shrunk, the
    // software rasteriser puts a glyph edge pixel a level apart now and then
    // in a texture, so those frames are drawn straight into the window.
    void laidOut(bool gridPixelsAreWindowPixels);

    // True while this frame's cells are to be recorded, provided the
    // backend batches into an open window.
    bool isRecording() const;
    void record(const CellDraw& draw);
    // Drops what was recorded without drawing it (the window closes or is
    // opened anew).
    void dropRecorded();

    // Ends recording for this frame: the window is cleared and what was
    // recorded goes to the batch, as if it had been drawn there. The
    // picture misses this frame.
    void drawDirectly(const Canvas& canvas);
    // This frame goes straight into the window (a cell was drawn there).
    void skipFrame();
    // Draws the recorded frame into the kept picture and that into the
    // window, counting it in `stats`; a second call before the next
    // record() does nothing. False when no picture can be kept: the frame
    // is then drawn directly, and so is every later one until forget().
    bool compose(const Canvas& canvas, FrameStats& stats);
    // The composed frame was shown; the window is not cleared after it.
    void shown();
    // A frame drawn straight into the window was shown: the next is
    // recorded again, and drawn whole.
    void missed();

    // The pixels, along one axis, whose centres a quad edge to edge from
    // `from` to `to` grid pixels may cover through a view that puts grid
    // pixel 0 at `origin` and scales by `scale`, widened by `margin` pixels
    // each way. A little wide is harmless, narrow leaves stale pixels; NaN
    // reaches everywhere, and the result stays within +-1e8.
    struct Span {
        int first;
        int last;
    };
    static Span coveredSpan(double from, double to, double origin, double scale, double margin);

private:
    // The picture at the window's size, with the window's view; false
    // (logged) when no picture can be kept.
    bool prepare(const Canvas& canvas);
    void redraw(const Canvas& canvas, FrameStats& stats);

    std::vector<CellDraw> draws;
    FrameDamage damage;
    // The last frame's picture, and where unchanged pixels wait while
    // their neighbours are drawn again.
    std::unique_ptr<sf::RenderTexture> picture;
    std::unique_ptr<sf::RenderTexture> scratch;
    std::unique_ptr<sf::VertexArray> pixelQuads;
    // The grid's view on the picture.
    std::unique_ptr<sf::View> gridView;
    bool enabled;
    // Set when no picture could be kept: frames are drawn directly.
    bool failed;
    // The window's layout changed since the picture was laid out.
    bool stale;
    // The layout lets a picture match the window pixel for pixel.
    bool trackable;
    // This frame goes straight into the window.
    bool directFrame;
    // The recorded frame is in the window already.
    bool composed;
};

} // namespace tq::platform
