#pragma once

#include <memory>
#include <string>

#include "engine/core/Manager.h"
#include "engine/display/Color.h"
#include "engine/world/Vector.h"

namespace sf {
class Font;
class RectangleShape;
class RenderWindow;
class Text;
} // namespace sf

namespace tq {

namespace platform {
class CellBatch;
}

inline constexpr int WINDOW_HORIZONTAL_PIXELS_DEFAULT = 1024;
inline constexpr int WINDOW_VERTICAL_PIXELS_DEFAULT = 768;
inline constexpr int WINDOW_HORIZONTAL_CHARS_DEFAULT = 78;
inline constexpr int WINDOW_VERTICAL_CHARS_DEFAULT = 24;
inline constexpr const char* WINDOW_TITLE_DEFAULT = "Tesselink";
inline constexpr const char* FONT_FILE_DEFAULT = "tq-font.ttf";

// Owns the window and the font and draws everything, one character cell at a
// time. Positions are world positions in cells; the view's corner is the
// window's top-left cell.
class DisplayManager : public Manager {
public:
    static DisplayManager& getInstance();
    ~DisplayManager() override;

    // Opens the window (once) and the font: "tq-font.ttf" from the working
    // directory, else from the program's folder (logged), else the font
    // built into the library (logged). -1 when there is no display at all,
    // or when no font opens (the window stays open).
    int startUp() override;
    // Closes the window.
    void shutDown() override;

    // Blackens the cell, then draws the glyph. -1 without a window.
    int drawCh(Vector worldPosition, char ch, Color color) const;
    // Draws the text centred on the position (the extra character of an even
    // length falls to the left). Always 0.
    int drawString(Vector worldPosition, const std::string& text, Color color) const;
    // Presents the frame and clears the window to black.
    void swapBuffers();

    // Batched drawing (the default) records each character's background and
    // glyph and submits the frame in one draw call with the same pixels as
    // drawing each character with its own two draw calls, the reference path
    // that setBatching(false) selects.
    void setBatching(bool batched);
    bool isBatching() const;
    // Submits what has been batched so far, so the window holds the frame.
    // swapBuffers does this itself; call it before reading the window back.
    void flush() const;

    sf::RenderWindow* getWindow() const;

    int getWidthInCells() const;
    int getHeightInCells() const;
    int getWidthInPixels() const;
    int getHeightInPixels() const;
    // Whole pixels per cell (13 x 32 for the default window).
    int cellWidth() const;
    int cellHeight() const;
    Vector cellsToPixels(Vector cells) const;
    Vector pixelsToCells(Vector pixels) const;

private:
    DisplayManager();
    // Opens the font file or the built-in font; -1 (logged) when neither opens.
    int openFont();
    // Draws what the batch holds, without giving up its record of which
    // pixels are still black.
    void submitBatch() const;

    std::unique_ptr<sf::Font> font;
    std::unique_ptr<sf::RenderWindow> window;
    int widthInPixels;
    int heightInPixels;
    int widthInCells;
    int heightInCells;
    // One shape and one text, built on the first draw and then reconfigured,
    // so drawing a character builds no SFML objects.
    mutable std::unique_ptr<sf::RectangleShape> cellBackground;
    mutable std::unique_ptr<sf::Text> glyph;
    std::unique_ptr<platform::CellBatch> batch;
    bool batching;
};

} // namespace tq
