#include "engine/platform/web/WebBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/LogManager.h"
#include "engine/platform/system/AssetPath.h"
#include "engine/platform/system/RegularFile.h"
#include "engine/platform/web/WebInput.h"

// The page side lives in tesselink.pre.js (Module.tq); these are its doors.
// clang-format off
EM_JS(int, tq_canvas_open, (int columns, int rows, int cellWidth, int cellHeight, int fontSize), {
    return Module.tq.open(columns, rows, cellWidth, cellHeight, fontSize);
});
EM_JS(void, tq_canvas_close, (), { Module.tq.close(); });
EM_JS(void, tq_canvas_space, (double* size), {
    var space = Module.tq.space();
    HEAPF64[size >> 3] = space[0];
    HEAPF64[(size >> 3) + 1] = space[1];
    HEAPF64[(size >> 3) + 2] = window.devicePixelRatio || 1;
});
EM_JS(void, tq_canvas_scale, (int scale, int pixelScale), {
    Module.tq.setScale(scale, pixelScale);
});
EM_JS(void, tq_canvas_pixels, (const unsigned char* rgba, int width, int height, const int* areas,
                               int count), {
    Module.tq.putPixels(rgba, width, height, areas, count);
});
EM_JS(int, tq_sheet_pixels, (unsigned char* rgba, int length), {
    return Module.tq.sheetPixels(rgba, length);
});
EM_JS(int, tq_canvas_take_whole, (), { return Module.tq.takeWhole(); });
EM_JS(void, tq_canvas_draw, (const int* cells, int count, const int* tiles), {
    Module.tq.draw(cells, count, tiles);
});
EM_JS(void, tq_canvas_shapes, (const int* table, int length), {
    Module.tq.addShapes(table, length);
});
EM_JS(void, tq_font_load, (const char* bytes, int length), {
    Module.tq.loadFont(bytes, length);
});
EM_JS(int, tq_font_state, (), { return Module.tq.fontState; });
EM_JS(void, tq_sheet_load, (const char* bytes, int length, int columns, int rows, int tileWidth,
                            int tileHeight, int tinted), {
    Module.tq.loadSheet(bytes, length, columns, rows, tileWidth, tileHeight, tinted);
});
EM_JS(int, tq_sheet_state, (), { return Module.tq.sheetState; });
EM_JS(int, tq_input_poll, (char* code, int codeSize, double* numbers), {
    return Module.tq.poll(code, codeSize, numbers);
});
EM_JS(void, tq_input_repeat, (int enabled), { Module.tq.repeat = !!enabled; });
// clang-format on

namespace tq::platform::web {

namespace {

// Larger files are refused rather than copied onto the page.
constexpr std::size_t FONT_BYTES_MAX = 64u << 20;
constexpr std::size_t SHEET_BYTES_MAX = 64u << 20;
constexpr std::size_t GLYPHS_BYTES_MAX = 64u << 20;
// Where the browser build packs the glyphs baked for the game's font and
// cells (tesselink-bake-glyphs).
constexpr const char* BAKED_GLYPHS = "/tq-glyphs.bin";

} // namespace

WebBackend::WebBackend(const WindowGeometry& geometry)
    : geometry(geometry), cells(geometry.widthInCells, geometry.heightInCells),
      glyphs(geometry.cellWidth(), geometry.cellHeight()), pixels(geometry), fontState(0),
      sheetState(0), opened(false), keyRepeat(false), scale(0), pixelScale(0), titled(false),
      bakedTried(false) {}

void WebBackend::loadBaked() {
    if (bakedTried) {
        return;
    }
    bakedTried = true;
    std::string bytes;
    std::string reason;
    if (readRegularFile(BAKED_GLYPHS, GLYPHS_BYTES_MAX, bytes, reason) != 0 ||
        pixels.useBaked(bytes, fontFile, reason) != 0) {
        LogManager::getInstance().writeLog(
            "WebBackend: No baked glyphs in '%s' (%s): the page draws the cells with its own "
            "text.",
            BAKED_GLYPHS, reason.c_str());
    }
}

void WebBackend::setFontFile(const std::string& file) { fontFile = file; }

void WebBackend::setTileset(const Tileset& sheet) { tileset = sheet; }

void WebBackend::handOverFont() {
    fontState = 0;
    if (fontFile.empty()) {
        return;
    }
    const std::string file = findAsset(fontFile);
    std::string bytes;
    std::string reason;
    if (readRegularFile(file, FONT_BYTES_MAX, bytes, reason) != 0 || bytes.empty()) {
        fontState = -1;
        LogManager::getInstance().writeLog(
            "WebBackend: Unable to open font file '%s' (%s), using the built-in font.",
            fontFile.c_str(), bytes.empty() && reason.empty() ? "it is empty" : reason.c_str());
        return;
    }
    tq_font_load(bytes.data(), static_cast<int>(bytes.size()));
}

void WebBackend::handOverSheet() {
    sheetState = 0;
    glyphs.dropSheet();
    if (tileset.path.empty()) {
        return;
    }
    const std::string file = findAsset(tileset.path);
    std::string bytes;
    std::string reason;
    if (tileset.columns <= 0 || tileset.rows <= 0 || tileset.tileWidth <= 0 ||
        tileset.tileHeight <= 0) {
        reason = "it has no tiles";
    } else if (readRegularFile(file, SHEET_BYTES_MAX, bytes, reason) == 0 && bytes.empty()) {
        reason = "it is empty";
    }
    if (!reason.empty()) {
        sheetState = -1;
        LogManager::getInstance().writeLog(
            "WebBackend: Unable to open tile sheet '%s' (%s), drawing with the font.",
            tileset.path.c_str(), reason.c_str());
        return;
    }
    tq_sheet_load(bytes.data(), static_cast<int>(bytes.size()), tileset.columns, tileset.rows,
                  tileset.tileWidth, tileset.tileHeight,
                  tileset.colouring == TileColouring::TINTED ? 1 : 0);
    glyphs.setSheet(tileset.charmap, tileset.columns * tileset.rows);
}

void WebBackend::checkPageLoads() {
    LogManager& log = LogManager::getInstance();
    if (fontState == 0 && !fontFile.empty()) {
        fontState = tq_font_state();
        if (fontState < 0) {
            log.writeLog("WebBackend: The browser cannot read font file '%s' as a font, using "
                         "the built-in font.",
                         fontFile.c_str());
        }
    }
    if (sheetState == 0 && glyphs.hasSheet()) {
        sheetState = tq_sheet_state();
        if (sheetState > 0 && pixels.isReady()) {
            PixelImage sheet(tileset.columns * tileset.tileWidth,
                             tileset.rows * tileset.tileHeight);
            if (tq_sheet_pixels(sheet.bytes().data(), static_cast<int>(sheet.bytes().size())) ==
                0) {
                pixels.useSheet(tileset, std::move(sheet));
            } else {
                sheetState = -1;
            }
        }
        if (sheetState < 0) {
            glyphs.dropSheet();
            log.writeLog("WebBackend: The browser cannot decode tile sheet '%s', drawing with "
                         "the font.",
                         tileset.path.c_str());
        }
    }
}

WebBackend::~WebBackend() { close(); }

int WebBackend::open() {
    if (opened) {
        return 0;
    }
    if (tq_canvas_open(geometry.widthInCells, geometry.heightInCells, geometry.cellWidth(),
                       geometry.cellHeight(), static_cast<int>(geometry.characterSize())) != 0) {
        LogManager::getInstance().writeLog(
            "WebBackend: The page has no canvas to draw on, running without a display.");
        return -1;
    }
    opened = true;
    scale = 0;
    pixelScale = 0;
    loadBaked();
    glyphs.forgetShapes();
    handOverFont();
    handOverSheet();
    tq_input_repeat(keyRepeat ? 1 : 0);
    if (titled) {
        emscripten_set_window_title(title.c_str());
    }
    return 0;
}

void WebBackend::setTitle(const std::string& newTitle) {
    title = newTitle;
    titled = true;
    if (opened) {
        emscripten_set_window_title(title.c_str());
    }
}

void WebBackend::close() {
    if (opened) {
        tq_canvas_close();
        opened = false;
    }
}

bool WebBackend::isOpen() const { return opened; }

void WebBackend::drawCell(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background) {
    if (opened) {
        cells.draw(viewPosition, ch, foreground, background);
    }
}

void WebBackend::present() {
    if (!opened) {
        return;
    }
    double space[3] = {0.0, 0.0, 1.0};
    tq_canvas_space(space);
    const int wanted = wholeScale(space[0], space[1], geometry.cellWidth() * cells.getColumns(),
                                  geometry.cellHeight() * cells.getRows());
    // Composed at the whole scale nearest the screen's pixels that glyphs
    // were baked for; the canvas is stretched to the rest.
    const int pixelsWanted =
        pixels.isReady()
            ? pixels.chooseScale(std::max(1, static_cast<int>(std::lround(wanted * space[2]))))
            : 0;
    if (wanted != scale || pixelsWanted != pixelScale) {
        scale = wanted;
        pixelScale = pixelsWanted;
        tq_canvas_scale(scale, pixelScale);
    }
    // A new scale or the web font arriving: every cell again.
    const bool whole = tq_canvas_take_whole() != 0;
    checkPageLoads();
    const std::vector<std::int32_t>& changes = cells.present(whole);
    // A draw may move within its cell: the picture compares draws itself.
    if (changes.empty() && !pixels.isReady()) {
        return;
    }
    if (pixels.isReady()) {
        const std::vector<std::int32_t>& areas = pixels.present(cells.getGrid(), changes, whole);
        const PixelImage& image = pixels.getImage();
        if (!areas.empty()) {
            tq_canvas_pixels(image.bytes().data(), image.getWidth(), image.getHeight(),
                             areas.data(), static_cast<int>(areas.size() / 4));
        }
        return;
    }
    glyphs.prepare(changes);
    const std::vector<std::int32_t>& shapes = glyphs.getNewShapes();
    if (!shapes.empty()) {
        tq_canvas_shapes(shapes.data(), static_cast<int>(shapes.size()));
    }
    tq_canvas_draw(changes.data(), static_cast<int>(changes.size() / CellChanges::FIELDS),
                   glyphs.hasSheet() ? glyphs.getTiles().data() : nullptr);
}

bool WebBackend::pollInput(InputEvent& event) {
    event = InputEvent();
    if (!opened) {
        return false;
    }
    char code[32] = {0};
    double numbers[4] = {0.0, 0.0, 0.0, 0.0};
    const int kind = tq_input_poll(code, static_cast<int>(sizeof code), numbers);
    if (kind < 0) {
        return false;
    }
    switch (kind) {
    case KEY_DOWN:
    case KEY_UP:
        event.kind =
            kind == KEY_DOWN ? InputEvent::Kind::KEY_PRESSED : InputEvent::Kind::KEY_RELEASED;
        event.key = keyFromCode(code);
        break;
    case POINTER_MOVED:
    case BUTTON_DOWN:
        event.kind =
            kind == POINTER_MOVED ? InputEvent::Kind::MOUSE_MOVED : InputEvent::Kind::MOUSE_PRESSED;
        event.position = pointerToCells(numbers[0], numbers[1], numbers[2], numbers[3], geometry);
        if (kind == BUTTON_DOWN) {
            event.button = buttonFromIndex(code[0] - '0');
        }
        break;
    case BLURRED: event.kind = InputEvent::Kind::FOCUS_LOST; break;
    case TEXT:
        event.character = characterFromKey(code);
        if (event.character != 0) {
            event.kind = InputEvent::Kind::TEXT_ENTERED;
        }
        break;
    default: break;
    }
    return true;
}

void WebBackend::setKeyRepeat(bool enabled) {
    keyRepeat = enabled;
    if (opened) {
        tq_input_repeat(enabled ? 1 : 0);
    }
}

FrameStats WebBackend::getFrameStats() const { return cells.getFrameStats(); }

const WindowGeometry* WebBackend::getDrawnGeometry() const { return &geometry; }

const CellGrid* WebBackend::shownCells() const { return &cells.getGrid(); }

} // namespace tq::platform::web
