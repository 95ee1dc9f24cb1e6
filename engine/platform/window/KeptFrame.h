#pragma once

#include <SFML/Graphics/Vertex.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/DisplayBackend.h"
#include "engine/platform/window/FrameDamage.h"
#include "engine/types/Rgb.h"
#include "engine/types/WindowGeometry.h"

namespace sf {
class Font;
class RenderWindow;
class Texture;
} // namespace sf

namespace tq::platform {

class BufferAge;
class CellBatch;
class WholeGrid;

// Damage tracking for the window: where the window's back buffer still
// holds an earlier frame after it is shown, a frame draws again only the
// regions whose draws changed since that frame (FrameDamage), straight into
// the back buffer, with the same pixels as drawing it whole. While it
// records, a frame's cells are collected here instead of going to the batch;
// compose() then puts the frame into the window.
//
// Which frame the back buffer holds is BufferAge's to say; where it cannot,
// the frame is drawn whole.
//
// Tracked only where grid pixels are window pixels (see laidOut): there the
// view spans the grid alone, so the window shows no band to blacken.
class KeptFrame {
public:
    // A recorded cell: its glyph origin in grid pixels.
    struct CellDraw {
        float x;
        float y;
        char32_t ch;
        Rgb foreground;
        Rgb background;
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

    // Keeps nothing: what was recorded is dropped, and tracking is tried
    // again (after a failure too). For a new window.
    void forget();
    // The window was laid out anew; `gridPixelsAreWindowPixels` says whether
    // frames are tracked in it. Scaled or shrunk, frames are drawn whole.
    void laidOut(bool gridPixelsAreWindowPixels);
    // Makes the picture's scratch space now, at start-up or a new layout,
    // rather than in the middle of play when a frame first needs it.
    void warmUp(const Canvas& canvas);
    // The back buffer may have lost its picture (focus changed, an expose):
    // the next frame is drawn whole, and asked about again.
    void pictureMayBeLost();

    // True while this frame's cells are to be recorded, provided the
    // backend batches into an open window.
    bool isRecording() const;
    void record(const CellDraw& draw);
    // Drops what was recorded without drawing it (the window closes or is
    // opened anew).
    void dropRecorded();

    // Ends recording for this frame: the window is cleared and what was
    // recorded goes to the batch, as if it had been drawn there.
    void drawDirectly(const Canvas& canvas);
    // This frame goes straight into the window (a cell was drawn there).
    void skipFrame();
    // Draws what of the recorded frame the back buffer lacks, counting it
    // in `stats`; a second call before the next record() does nothing.
    // False when frames cannot be tracked: this one is then drawn directly,
    // and so is every later one until forget().
    bool compose(const Canvas& canvas, FrameStats& stats);
    // Around the present of a composed frame.
    void aboutToShow(const Canvas& canvas);
    void shown(const Canvas& canvas);
    // A frame drawn straight into the window was shown: the next is
    // recorded again, and drawn whole.
    void missed();

    // What says which frame the back buffer holds (a test's double); from
    // the next frame, asked about anew.
    void setBufferAge(std::unique_ptr<BufferAge> age);
    // Above this share of regions to touch a frame is drawn whole (a grid
    // frame at a lower share, unless this is 1: never).
    void setWholeShare(double share);
    double getWholeShare() const;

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
    // The regions and the scratch texture at the window's size; false
    // (logged) when frames cannot be tracked.
    bool prepare(const Canvas& canvas);
    // The steps of composing a frame the back buffer holds `age` frames back.
    void redraw(const Canvas& canvas, FrameStats& stats, int age);
    // Where each recorded draw may touch, and so what to draw again; picks
    // the probe's pixels when they are wanted.
    void collectDamage(const Canvas& canvas, int age);
    void countFrame(FrameStats& stats) const;
    // Clears the window and draws the draws damage chose (a grid frame
    // column by column).
    void drawWhole(const Canvas& canvas, FrameStats& stats);
    // Keeps the unchanged pixels the redrawn cells spill into in the
    // scratch; false when they cannot be kept.
    bool keepSpilled(const Canvas& canvas);
    // Blackens the changed regions and draws their draws again over them.
    void redrawChanged(const Canvas& canvas);
    // Puts the kept pixels back from the scratch.
    void restoreSpilled(const Canvas& canvas);
    // Draws every recorded draw into the just-cleared window.
    void drawAll(const Canvas& canvas);

    std::vector<CellDraw> draws;
    FrameDamage damage;
    std::unique_ptr<WholeGrid> wholeGrid;
    std::unique_ptr<BufferAge> bufferAge;
    // Where unchanged pixels wait while their neighbours are drawn again.
    std::unique_ptr<sf::Texture> scratch;
    std::vector<FrameDamage::Run> spilledRows;
    std::vector<sf::Vertex> pixelQuads;
    bool enabled;
    // Set when frames cannot be tracked: frames are drawn directly.
    bool failed;
    // The window's layout changed since the regions were laid out.
    bool stale;
    // The layout lets frames be tracked.
    bool trackable;
    // This frame goes straight into the window.
    bool directFrame;
    // The recorded frame is in the window already.
    bool composed;
    double wholeShare;
};

} // namespace tq::platform
