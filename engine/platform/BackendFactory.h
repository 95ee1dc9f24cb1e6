#pragma once

#include <memory>
#include <string>

#include "engine/platform/DisplayBackend.h"
#include "engine/platform/DisplayRegistry.h"
#include "engine/types/DisplayRequest.h"
#include "engine/types/Tileset.h"
#include "engine/types/WindowGeometry.h"
#include "engine/types/WindowOptions.h"

namespace tq::platform {

// What start-up will open.
enum class DisplayKind { WINDOW, TERMINAL, NONE };

// Gives the display manager's start-up its backend: one handed in by a game
// or test, else the display asked for with requestDisplay, else the one
// TESSELINK_DISPLAY names ("window", "terminal" or "null"), else the window
// when a display can be opened, else the terminal when standard input and
// output are one. The displays are those the backend parts linked in
// register (DisplayRegistry.h). When none can show the game, one line on
// standard error says so and names the ways out.
class BackendFactory {
public:
    using Settings = DisplaySettings;

    BackendFactory();
    ~BackendFactory();
    BackendFactory(const BackendFactory&) = delete;
    BackendFactory& operator=(const BackendFactory&) = delete;

    // A backend that every start-up from now on opens instead of choosing
    // one; nullptr gives the choice back.
    void handIn(std::unique_ptr<DisplayBackend> backend);

    // Opens the display for one start-up in `current`, which holds the last
    // start-up's backend: a window is opened again rather than made anew, a
    // terminal is made anew. 0 when the backend is open; -1 (logged)
    // otherwise, when `current` may hold a backend that did not open.
    [[nodiscard]] int open(std::unique_ptr<DisplayBackend>& current, DisplayRequest request,
                           const Settings& settings);

    // The request named by TESSELINK_DISPLAY's value ("window", "terminal"
    // or "null"); AUTOMATIC for none. `valid` is false for any other text.
    [[nodiscard]] static DisplayRequest parseDisplayRequest(const char* value, bool& valid);
    // The backend for a request. Without a terminal the automatic choice
    // stays with the window, which then reports that there is no display.
    [[nodiscard]] static DisplayKind chooseDisplay(DisplayRequest request, bool windowAvailable,
                                                   bool terminalAvailable);
    // True when standard input and standard output are both a terminal.
    [[nodiscard]] static bool standardStreamsAreTerminal();
    // A backend of the kind, not yet open.
    [[nodiscard]] static std::unique_ptr<DisplayBackend> make(DisplayKind kind,
                                                              const Settings& settings);

private:
    // The display asked for, through the request or TESSELINK_DISPLAY.
    static DisplayRequest wanted(DisplayRequest request);
    static int openTerminal(const DisplayEntry& terminal, std::unique_ptr<DisplayBackend>& current,
                            const Settings& settings, bool automatic);
    // The registered display of the kind; none for NONE.
    static const DisplayEntry* entryFor(DisplayKind kind);
    // The one line on standard error when nothing can show the game.
    static void sayNothingToShow(const char* why);

    std::unique_ptr<DisplayBackend> handed;
    // The current backend was handed in: later start-ups open it again.
    bool keepCurrent;
    // The grid, font and tile sheet the window this factory made was made
    // for: a window for others is made anew.
    WindowGeometry madeFor;
    std::string madeForFont;
    bool madeForChosenFont = false;
    Tileset madeForTileset;
};

} // namespace tq::platform
