#pragma once

#include <memory>
#include <string>

#include "engine/core/Manager.h"
#include "engine/types/Color.h"
#include "engine/types/DisplayRequest.h"
#include "engine/types/Rgb.h"
#include "engine/types/TextAlign.h"
#include "engine/types/Tileset.h"
#include "engine/types/Vector.h"
#include "engine/types/WindowGeometry.h"
#include "engine/types/WindowOptions.h"

namespace sf {
class RenderWindow;
} // namespace sf

namespace tq {

namespace platform {
class BackendFactory;
class DisplayBackend;
struct DisplaySettings;
class PixelImage;
} // namespace platform

inline constexpr int WINDOW_HORIZONTAL_PIXELS_DEFAULT = 1024;
inline constexpr int WINDOW_VERTICAL_PIXELS_DEFAULT = 768;
inline constexpr int WINDOW_HORIZONTAL_CHARS_DEFAULT = 78;
inline constexpr int WINDOW_VERTICAL_CHARS_DEFAULT = 24;
inline constexpr const char* WINDOW_TITLE_DEFAULT = "Tesselink";
inline constexpr const char* FONT_FILE_DEFAULT = "tq-font.ttf";
// What setGridSize and setCellSize take: columns and rows each, cell sides
// in pixels each, and the window's sides in pixels at scale 1 (no larger
// than the textures every graphics driver makes).
inline constexpr int GRID_CELLS_MIN = 1;
inline constexpr int GRID_CELLS_MAX = 1000;
inline constexpr int CELL_PIXELS_MIN = 4;
inline constexpr int CELL_PIXELS_MAX = 256;
inline constexpr int WINDOW_PIXELS_MAX = 8192;
// setScale takes 1 to SCALE_MAX, or SCALE_FIT (both from WindowOptions.h).

// Draws everything, one character cell at a time, through a display
// backend: the window, the terminal, or none that shows anything
// (platform::NullBackend). The backend it holds owns the window and the
// font. Positions are world positions in cells; the view's corner is the
// screen's top-left cell.
//
// Start-up picks the display: a backend handed in with setBackend, else the
// one asked for with requestDisplay, else the environment variable
// TESSELINK_DISPLAY ("window", "terminal" or "null"), else the window when
// a display can be opened, else the terminal when standard input and output
// are one.
class DisplayManager : public Manager {
public:
    static DisplayManager& getInstance();
    ~DisplayManager() override;

    // Opens the window (once) and the font, or the terminal, or the backend
    // handed in. The font is "tq-font.ttf" from the working directory, else
    // from the program's folder, else the one built into the library, the
    // same glyphs (nothing logged). -1 when no font opens (the window stays open) or when there
    // is no display at all; then one line on standard error says that
    // nothing can show the game and how to give it a display.
    int startUp() override;
    // Closes the window or gives the terminal back.
    void shutDown() override;

    // Asks for a display ahead of start-up; AUTOMATIC leaves the choice to
    // TESSELINK_DISPLAY and to what is available.
    void requestDisplay(DisplayRequest request);
    // Hands in the backend that every start-up from now on opens, instead
    // of choosing one: a platform::NullBackend for a game's headless tests,
    // say. nullptr gives the choice back. Only while the manager is not
    // started: -1 (logged) otherwise. The backend in use until then is
    // closed and dropped.
    int setBackend(std::unique_ptr<platform::DisplayBackend> backend);
    // The display that draws and reads input; none before start-up.
    platform::DisplayBackend* getBackend() const;
    // True while a display is open: from a start-up that opened the window,
    // the terminal, the page's canvas, a backend handed in or the null
    // display asked for, until shut-down. False when start-up found nothing
    // to show the game on: a game should then end at once, with an error,
    // rather than run unseen.
    [[nodiscard]] bool hasDisplay() const;

    // Blackens the cell, then draws the code point's glyph. -1 when no
    // display is open. A char is taken as a byte: 'a' is U+0061, and a byte
    // above 0x7F is the Latin-1 code point of the same value.
    int drawCh(Vector worldPosition, char32_t ch, Color color) const;
    int drawCh(Vector worldPosition, char ch, Color color) const;
    // Draws UTF-8 text, one code point a cell, centred on the position (the
    // extra character of an even length falls to the left), or starting or
    // ending there. A malformed sequence draws as one U+FFFD. Always 0.
    int drawString(Vector worldPosition, const std::string& text, Color color,
                   TextAlign align = TextAlign::CENTRE) const;
    // The same with any 24-bit colours: the glyph in the foreground on a
    // cell filled with the background. The eight named colours are
    // toRgb's values, so drawCh(p, c, RED) is drawCh(p, c, toRgb(RED),
    // toRgb(BLACK)). A terminal without true colour shows the nearest
    // colour it has.
    int drawCh(Vector worldPosition, char32_t ch, Rgb foreground, Rgb background) const;
    int drawCh(Vector worldPosition, char ch, Rgb foreground, Rgb background) const;
    int drawString(Vector worldPosition, const std::string& text, Rgb foreground, Rgb background,
                   TextAlign align = TextAlign::CENTRE) const;
    // Presents the frame and starts the next one from black.
    void swapBuffers();

    // Batched drawing (the default) records each character's background and
    // glyph and submits the frame in a few draw calls of many quads each,
    // with the same pixels as drawing each character with its own two draw
    // calls, the reference path that setBatching(false) selects.
    void setBatching(bool batched);
    bool isBatching() const;
    // Submits what has been batched so far, so the window holds the frame.
    // swapBuffers does this itself; call it before reading the window back.
    // The frame is then drawn whole.
    void flush() const;

    // Damage tracking (on by default; used with batching): where the window's
    // back buffer still holds an earlier frame, only what changed since is
    // drawn again, straight into it, with the same pixels. A frame for which
    // getWindow or flush was called, or that changed much, is drawn whole.
    void setDamageTracking(bool tracked);
    bool isDamageTracking() const;

    // Composed frames (off by default; used with batching, where the window's
    // pixels are the grid's at a whole scale): each frame is composed on the
    // CPU, exactly as screenshots are, and copied into the window where it
    // changed. Off, or where it cannot serve, the window draws quads.
    void setComposited(bool composited);
    bool isComposited() const;

    // The window, or none before start-up and while another display is used.
    // Whatever is drawn into it shows: this frame is drawn whole.
    sf::RenderWindow* getWindow() const;

    // Before start-up: draw the grid `scale` times larger, cells and glyphs
    // alike (1 to SCALE_MAX), or SCALE_FIT for the largest whole scale the
    // desktop holds. A scale the desktop cannot hold is lowered to one it
    // can. -1 (logged) for any other value or once the window is open.
    int setScale(int scale);
    // The scale asked for (1 unless set).
    int getScale() const;
    // Before start-up: give the window a resize frame. -1 (logged) once it
    // is open. A resized window shows the grid centred between black bands.
    int setResizable(bool resizable);
    // Fullscreen on or off: at once while the window is open, else from
    // start-up on. -1 (logged) in the terminal.
    int setFullscreen(bool fullscreen);
    bool isFullscreen() const;

    // Before start-up: the grid's columns and rows (GRID_CELLS_MIN to
    // GRID_CELLS_MAX each; 78 x 24 unless set). The window follows: columns
    // times the cell's width by rows times its height. -1 (logged) while
    // a display is open, for a size out of range, or for a window that would be
    // larger than WINDOW_PIXELS_MAX either way.
    int setGridSize(int columns, int rows);
    // Before start-up: each cell's size in pixels at scale 1 (CELL_PIXELS_MIN
    // to CELL_PIXELS_MAX each; 13 x 32 unless set). Glyphs are drawn at
    // twice the cell's width, no taller than the cell, and in the window
    // each cell's background covers exactly its cell, a glyph raised where
    // its descenders would leave it; cells of the default's 13 : 32 shape
    // keep its classic placement. -1 (logged) like setGridSize. The default
    // shape, 78 x 24 cells of 13 x 32, keeps its 1024 x 768 window.
    int setCellSize(int widthPixels, int heightPixels);
    // Before start-up: draw with this TrueType font instead of "tq-font.ttf".
    // A relative path is looked for in the working directory, then in the
    // program's folder. What the font lacks is drawn from the built-in font;
    // a file that does not open is named once in the log when the window
    // opens, and the built-in font draws. "" goes back to the default font.
    // -1 (logged) while a display is open.
    int setFont(const std::string& ttfPath);
    // Before start-up: draw cells from a tile sheet, a PNG of columns x rows
    // equal tiles (looked for like the font), the charmap saying which tile
    // shows which code point; code points it has no tile for are drawn from
    // the font. The cell takes the tile's size unless setCellSize chose one,
    // within the same limits. -1 with one log line, and no change, while a
    // display is open, for a file that is missing or no PNG, or for a size
    // that does not divide into the tiles. "" goes back to the font alone.
    int setTileset(const std::string& pngPath, int columns, int rows,
                   const Charmap& charmap = Charmap::cp437(),
                   TileColouring colouring = TileColouring::TINTED);
    // The window's title: names the window that opens, and renames an open
    // one at once (shown by the next frame); in a browser the page's title.
    // A terminal keeps its own: game text is never sent to it. Always 0.
    int setTitle(const std::string& title);
    // "Tesselink" unless set.
    std::string getTitle() const;

    // The grid chosen (78 x 24 unless set).
    int getWidthInCells() const;
    int getHeightInCells() const;
    int getWidthInPixels() const;
    int getHeightInPixels() const;
    // The sizes below are those the grid is drawn at now: the chosen
    // window's at scale 1, k times its pixels at scale k.
    // Whole pixels per cell (13 x 32 for the default window).
    int cellWidth() const;
    int cellHeight() const;
    Vector cellsToPixels(Vector cells) const;
    Vector pixelsToCells(Vector pixels) const;

    // The frame last shown as pixels, composed from its cells the way the
    // window draws them, at the scale it is drawn at (1 without a window).
    // 0, or -1 (logged) when no frame has been shown.
    int captureScreen(platform::PixelImage& out) const;
    // The frame last shown as a PNG file; one log line naming the file.
    // 0, or -1 (logged).
    int saveScreenshot(const std::string& path) const;
    // In the working folder, named by the local time:
    // "shot-20270104-235501.png", with "-2", "-3" ... for more in a second.
    int saveScreenshot() const;

private:
    DisplayManager();
    bool windowIsOpen() const;
    // Hands the window's settings to the backend, when there is one.
    void applyOptions();
    // The grid and window chosen, at scale 1.
    platform::WindowGeometry chosenGeometry() const;
    // -1 (logged) when the shape cannot be chosen now or is out of range.
    int checkShape(int columns, int rows, int width, int height) const;
    // What shapes a display is chosen before it opens: true while the
    // display shaped is open, the window for window-only settings (scale,
    // resize frame), any display for the grid and its cells.
    bool shapeIsFixed(bool windowOnly) const;
    // What a backend is made with, and the compositor composes with.
    platform::DisplaySettings displaySettings() const;
    // Logs why a sheet is refused, now or at start-up; -1.
    int refuseTileset(const std::string& why);

    DisplayRequest request;
    std::unique_ptr<platform::BackendFactory> factory;
    // The backend in use; kept after shut-down, so that a window closed by
    // a shut-down stays reachable and the next start-up opens it again.
    std::unique_ptr<platform::DisplayBackend> backend;
    platform::WindowOptions options;
    int gridColumns;
    int gridRows;
    int cellPixelsWide;
    int cellPixelsHigh;
    std::string title;
    bool titleChosen;
    std::string fontFile;
    bool fontChosen;
    Tileset tileset;
    // Why the last setTileset refused its sheet, when that came before the
    // log was started: start-up writes it, so that the reason is not lost.
    std::string tilesetRefusal;
    // setCellSize chose the cell: a tile sheet does not resize it.
    bool cellChosen;
    // Made at the first capture and kept: it holds the glyphs it rasterised.
    struct Pictures;
    mutable std::unique_ptr<Pictures> pictures;
};

} // namespace tq
