#include "engine/platform/web/WebBackend.h"

#include <emscripten.h>

#include "engine/core/LogManager.h"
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
});
EM_JS(void, tq_canvas_scale, (int scale), { Module.tq.setScale(scale); });
EM_JS(int, tq_canvas_take_whole, (), { return Module.tq.takeWhole(); });
EM_JS(void, tq_canvas_draw, (const int* cells, int count), { Module.tq.draw(cells, count); });
EM_JS(int, tq_input_poll, (char* code, int codeSize, double* numbers), {
    return Module.tq.poll(code, codeSize, numbers);
});
EM_JS(void, tq_input_repeat, (int enabled), { Module.tq.repeat = !!enabled; });
// clang-format on

namespace tq::platform::web {

WebBackend::WebBackend(const WindowGeometry& geometry)
    : geometry(geometry), cells(geometry.widthInCells, geometry.heightInCells), opened(false),
      keyRepeat(false), scale(0), titled(false) {}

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
    double space[2] = {0.0, 0.0};
    tq_canvas_space(space);
    const int wanted = wholeScale(space[0], space[1], geometry.cellWidth() * cells.getColumns(),
                                  geometry.cellHeight() * cells.getRows());
    if (wanted != scale) {
        scale = wanted;
        tq_canvas_scale(scale);
    }
    // A new scale or the web font arriving: every cell again.
    const bool whole = tq_canvas_take_whole() != 0;
    const std::vector<std::int32_t>& changes = cells.present(whole);
    if (!changes.empty()) {
        tq_canvas_draw(changes.data(), static_cast<int>(changes.size() / CellChanges::FIELDS));
    }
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

} // namespace tq::platform::web
