#include "engine/platform/BackendFactory.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/LogManager.h"
#include "engine/platform/NullBackend.h"
#include "engine/platform/WindowControl.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebBackend.h"
#else
#include "engine/platform/terminal/TerminalBackend.h"
#include "engine/platform/window/DisplayProbe.h"
#include "engine/platform/window/WindowBackend.h"
#endif

namespace tq::platform {

BackendFactory::BackendFactory() : keepCurrent(false), madeFor{0, 0, 0, 0} {}

BackendFactory::~BackendFactory() = default;

void BackendFactory::handIn(std::unique_ptr<DisplayBackend> backend) {
    handed = std::move(backend);
    keepCurrent = false;
}

DisplayRequest BackendFactory::parseDisplayRequest(const char* value, bool& valid) {
    valid = true;
    if (value == nullptr || value[0] == '\0') {
        return DisplayRequest::AUTOMATIC;
    }
    if (std::strcmp(value, "window") == 0) {
        return DisplayRequest::WINDOW;
    }
    if (std::strcmp(value, "terminal") == 0) {
        return DisplayRequest::TERMINAL;
    }
    if (std::strcmp(value, "null") == 0) {
        return DisplayRequest::NONE;
    }
    valid = false;
    return DisplayRequest::AUTOMATIC;
}

DisplayKind BackendFactory::chooseDisplay(DisplayRequest request, bool windowAvailable,
                                          bool terminalAvailable) {
    switch (request) {
    case DisplayRequest::WINDOW: return DisplayKind::WINDOW;
    case DisplayRequest::TERMINAL: return DisplayKind::TERMINAL;
    case DisplayRequest::NONE: return DisplayKind::NONE;
    case DisplayRequest::AUTOMATIC: break;
    }
    if (!windowAvailable && terminalAvailable) {
        return DisplayKind::TERMINAL;
    }
    return DisplayKind::WINDOW;
}

bool BackendFactory::standardStreamsAreTerminal() {
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

std::unique_ptr<DisplayBackend> BackendFactory::make(DisplayKind kind, const Settings& settings) {
#ifdef __EMSCRIPTEN__
    // In a browser the page's canvas is the window and the terminal.
    if (kind != DisplayKind::NONE) {
        return std::make_unique<web::WebBackend>(settings.geometry);
    }
#else
    switch (kind) {
    case DisplayKind::WINDOW:
        return std::make_unique<WindowBackend>(settings.geometry, settings.title, settings.fontFile,
                                               settings.options);
    case DisplayKind::TERMINAL:
        return std::make_unique<TerminalBackend>(settings.geometry.widthInCells,
                                                 settings.geometry.heightInCells);
    case DisplayKind::NONE: break;
    }
#endif
    return std::make_unique<NullBackend>(settings.geometry.widthInCells,
                                         settings.geometry.heightInCells);
}

DisplayRequest BackendFactory::wanted(DisplayRequest request) {
    if (request != DisplayRequest::AUTOMATIC) {
        return request;
    }
    const char* value = std::getenv("TESSELINK_DISPLAY");
    bool valid = true;
    const DisplayRequest named = parseDisplayRequest(value, valid);
    if (!valid) {
        LogManager::getInstance().writeLog(
            "DisplayManager: Ignoring TESSELINK_DISPLAY '%s'; it takes window, terminal or null.",
            value);
    }
    return named;
}

int BackendFactory::open(std::unique_ptr<DisplayBackend>& current, DisplayRequest request,
                         const Settings& settings) {
    if (handed) {
        current = std::move(handed);
        keepCurrent = true;
    }
    if (keepCurrent && current) {
        if (WindowControl* window = current->window()) {
            window->setWindowOptions(settings.options);
        }
        current->followGrid(settings.geometry.widthInCells, settings.geometry.heightInCells);
        if (settings.titleChosen) {
            current->setTitle(settings.title);
        }
        return current->open();
    }
    const DisplayRequest wantedDisplay = wanted(request);
    if (wantedDisplay == DisplayRequest::NONE) {
        current = make(DisplayKind::NONE, settings);
        LogManager::getInstance().writeLog("DisplayManager: Running with no display.");
        return current->open();
    }
#ifdef __EMSCRIPTEN__
    current = make(DisplayKind::WINDOW, settings);
    if (settings.titleChosen) {
        current->setTitle(settings.title);
    }
    return current->open();
#else
    if (wantedDisplay == DisplayRequest::TERMINAL) {
        return openTerminal(current, settings, false);
    }
    // Held until the window has its own connection: an X server that resets
    // when its last client leaves would otherwise refuse the window.
    const DisplayProbe probe;
    const bool terminalAvailable = !probe.available() && standardStreamsAreTerminal();
    if (chooseDisplay(wantedDisplay, probe.available(), terminalAvailable) ==
        DisplayKind::TERMINAL) {
        return openTerminal(current, settings, true);
    }
    if (!probe.available()) {
        LogManager::getInstance().writeLog(
            "DisplayManager: No display available, running without a window.");
        return -1;
    }
    WindowControl* window = current ? current->window() : nullptr;
    if (window != nullptr && madeFor == settings.geometry) {
        window->setWindowOptions(settings.options);
        current->setTitle(settings.title);
    } else {
        current = make(DisplayKind::WINDOW, settings);
        madeFor = settings.geometry;
    }
    return current->open();
#endif
}

#ifndef __EMSCRIPTEN__
int BackendFactory::openTerminal(std::unique_ptr<DisplayBackend>& current, const Settings& settings,
                                 bool automatic) {
    current = make(DisplayKind::TERMINAL, settings);
    LogManager::getInstance().writeLog(automatic
                                           ? "DisplayManager: No display available, running in "
                                             "the terminal."
                                           : "DisplayManager: Running in the terminal.");
    if (current->open() != 0) {
        current.reset();
        return -1;
    }
    return 0;
}

#endif

} // namespace tq::platform
