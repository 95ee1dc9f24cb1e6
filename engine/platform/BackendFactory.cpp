#include "engine/platform/BackendFactory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/LogManager.h"
#include "engine/platform/DisplayRegistry.h"
#include "engine/platform/NullBackend.h"
#include "engine/platform/WindowControl.h"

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

const DisplayEntry* BackendFactory::entryFor(DisplayKind kind) {
    switch (kind) {
    case DisplayKind::WINDOW: return windowDisplay();
    // Without a terminal of its own a build shows one asked for in its window.
    case DisplayKind::TERMINAL:
        return terminalDisplay() != nullptr ? terminalDisplay() : windowDisplay();
    case DisplayKind::NONE: break;
    }
    return nullptr;
}

std::unique_ptr<DisplayBackend> BackendFactory::make(DisplayKind kind, const Settings& settings) {
    const DisplayEntry* entry = entryFor(kind);
    if (entry != nullptr) {
        return entry->make(settings);
    }
    return std::make_unique<NullBackend>(settings.geometry.widthInCells,
                                         settings.geometry.heightInCells);
}

void BackendFactory::sayNothingToShow(const char* why) {
    // The log may be a file nobody reads: the player learns it here.
    std::fprintf(stderr,
                 "Tesselink: Nothing to show the game on: %s. Run it on a desktop (DISPLAY), in "
                 "a terminal, or with TESSELINK_DISPLAY=null to run it unseen.\n",
                 why);
    std::fflush(stderr);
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
            "BackendFactory: Ignoring TESSELINK_DISPLAY '%s'; it takes window, terminal or null.",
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
        if (WindowControl* control = current->window()) {
            control->setWindowOptions(settings.options);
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
        LogManager::getInstance().writeLog("BackendFactory: Running with no display.");
        return current->open();
    }
    const DisplayEntry* window = windowDisplay();
    const DisplayEntry* terminal = terminalDisplay();
    if (wantedDisplay == DisplayRequest::TERMINAL && terminal != nullptr) {
        return openTerminal(*terminal, current, settings, false);
    }
    // Held until the window has its own connection: an X server that resets
    // when its last client leaves would otherwise refuse the window.
    std::shared_ptr<void> held;
    const bool windowAvailable = window != nullptr && window->available(held);
    std::shared_ptr<void> unused;
    const bool terminalAvailable =
        !windowAvailable && terminal != nullptr && terminal->available(unused);
    if (chooseDisplay(wantedDisplay, windowAvailable, terminalAvailable) == DisplayKind::TERMINAL) {
        return openTerminal(*terminal, current, settings, true);
    }
    if (!windowAvailable) {
        LogManager::getInstance().writeLog(
            "BackendFactory: No display available, running without a window.");
        sayNothingToShow("no display to open a window on");
        return -1;
    }
    WindowControl* control = current ? current->window() : nullptr;
    if (control != nullptr && madeFor == settings.geometry && madeForFont == settings.fontFile &&
        madeForChosenFont == settings.fontChosen && madeForTileset == settings.tileset) {
        control->setWindowOptions(settings.options);
        current->setTitle(settings.title);
    } else {
        current = window->make(settings);
        madeFor = settings.geometry;
        madeForFont = settings.fontFile;
        madeForChosenFont = settings.fontChosen;
        madeForTileset = settings.tileset;
    }
    return current->open();
}

int BackendFactory::openTerminal(const DisplayEntry& terminal,
                                 std::unique_ptr<DisplayBackend>& current, const Settings& settings,
                                 bool automatic) {
    current = terminal.make(settings);
    LogManager::getInstance().writeLog(automatic
                                           ? "BackendFactory: No display available, running in "
                                             "the terminal."
                                           : "BackendFactory: Running in the terminal.");
    if (current->open() != 0) {
        current.reset();
        std::shared_ptr<void> unused;
        sayNothingToShow(terminal.available(unused)
                             ? "the terminal cannot be driven (the log says why)"
                             : "standard input and output are not a terminal");
        return -1;
    }
    return 0;
}

} // namespace tq::platform
