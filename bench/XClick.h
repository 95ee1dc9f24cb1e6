#pragma once

// A left click sent straight to an X window through a connection of its
// own, kept apart from SFML's headers, which Xlib's macros would break.
// Opens the connection; false without a display.
bool openXClicks();
// Returns once the X server has the click.
void sendXClick(unsigned long window, int x, int y);
// Closes the connection sendXClick opened.
void closeXClicks();
