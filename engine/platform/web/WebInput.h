#pragma once

#include <string>

#include "engine/types/Input.h"
#include "engine/types/Vector.h"
#include "engine/types/WindowGeometry.h"

namespace tq::platform::web {

// The kinds of event the page's poll returns (tq.poll in tesselink.pre.js,
// whose EVENT object a test keeps equal to this).
enum PageEvent {
    KEY_DOWN = 0,
    KEY_UP = 1,
    POINTER_MOVED = 2,
    BUTTON_DOWN = 3,
    BLURRED = 4,
    TEXT = 5,
    PAGE_EVENT_COUNT
};

// The engine's key for a browser KeyboardEvent.code ("KeyP", "ArrowLeft",
// "Digit1", ...): the physical key, as the window reads it, whatever the
// keyboard layout types. UNDEFINED for any other key.
KeyboardKey keyFromCode(const std::string& code);

// The character of a KeyboardEvent.key that is one character (UTF-8); 0
// for a longer key name ("Enter") or a control character.
char32_t characterFromKey(const std::string& key);

// The engine's button for a MouseEvent.button (0 left, 1 middle, 2 right).
MouseButton buttonFromIndex(int button);

// The largest whole scale at which a grid of gridWidth x gridHeight pixels
// fits the space; at least 1, so a small page scrolls rather than blurs.
int wholeScale(double spaceWidth, double spaceHeight, int gridWidth, int gridHeight);

// A pointer position on the canvas, in page pixels from its top-left corner
// while it is shown at shownWidth x shownHeight, in cells of the grid; the
// same unrounded cells the window gives for its pixels.
Vector pointerToCells(double x, double y, double shownWidth, double shownHeight,
                      const WindowGeometry& geometry);

} // namespace tq::platform::web
