#pragma once

#include <string>

#include "engine/platform/DisplayBackend.h"
#include "engine/platform/web/CellChanges.h"
#include "engine/types/WindowGeometry.h"

namespace tq::platform::web {

// The grid on a canvas in the page (Emscripten builds only): the window's
// cell geometry and colours in the engine's font, loaded by the page as a
// web font; only the cells that changed since the last frame are drawn
// again. The canvas takes the largest whole scale the page has room for,
// letterboxed, and pointer positions are mapped back to cells. Keys and
// buttons mean what they mean in the window: presses (repeated only when
// key repeat is on), releases, moves and button presses.
class WebBackend : public DisplayBackend {
public:
    explicit WebBackend(const WindowGeometry& geometry);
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

private:
    WindowGeometry geometry;
    CellChanges cells;
    bool opened;
    bool keyRepeat;
    int scale;
    // Set by the game; the page keeps its own title otherwise.
    std::string title;
    bool titled;
};

} // namespace tq::platform::web
