#pragma once

#include <memory>
#include <string>

#include "engine/platform/DisplayBackend.h"
#include "engine/types/Tileset.h"
#include "engine/types/WindowGeometry.h"
#include "engine/types/WindowOptions.h"

namespace tq::platform {

// What a display backend is made with.
struct DisplaySettings {
    WindowGeometry geometry;
    std::string title;
    // "tq-font.ttf" unless the game chose one (fontChosen): a missing
    // default goes unsaid, a missing choice is logged.
    std::string fontFile;
    WindowOptions options;
    // The title was chosen by the game: a handed-in backend takes it too.
    bool titleChosen = false;
    bool fontChosen = false;
    // The game's tile sheet; an empty path for none.
    Tileset tileset{};
};

// One display a build can show a game on, as the start-up's choice sees it.
struct DisplayEntry {
    // As TESSELINK_DISPLAY names it.
    const char* name;
    // True when it can be opened now. What asking holds open (the window's
    // connection to the display) is kept in `held` until the backend is.
    bool (*available)(std::shared_ptr<void>& held);
    // A backend of this display, not yet open.
    std::unique_ptr<DisplayBackend> (*make)(const DisplaySettings& settings);
};

// The displays of the backend parts linked into the engine, each defined by
// its own part; nullptr where the build has none. In a browser the page's
// canvas is the window and there is no terminal.
const DisplayEntry* windowDisplay();
const DisplayEntry* terminalDisplay();

} // namespace tq::platform
