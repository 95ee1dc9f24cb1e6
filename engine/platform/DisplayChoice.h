#pragma once

namespace tq {

// Which display a game asks for. AUTOMATIC takes the window when a display
// can be opened, else the terminal when standard input and output are one.
enum class DisplayRequest { AUTOMATIC, WINDOW, TERMINAL };

namespace platform {

// What start-up will open.
enum class DisplayKind { WINDOW, TERMINAL };

// The request named by TESSELINK_DISPLAY's value ("window" or "terminal");
// AUTOMATIC for none. `valid` is false for any other text.
DisplayRequest parseDisplayRequest(const char* value, bool& valid);

// The backend for a request. Without a terminal the automatic choice stays
// with the window, which then reports that there is no display.
DisplayKind chooseDisplay(DisplayRequest request, bool windowAvailable, bool terminalAvailable);

// True when standard input and standard output are both a terminal.
bool standardStreamsAreTerminal();

} // namespace platform
} // namespace tq
