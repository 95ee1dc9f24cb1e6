#pragma once

namespace tq::test {

// Asks the window manager's way for a window to close (WM_DELETE_WINDOW),
// without touching the client. False when the display cannot be reached.
bool sendCloseRequest(unsigned long window);

} // namespace tq::test
