#pragma once

namespace tq {

// Registers the game's sprites, sounds and music, sizes the world and its
// view to the window and creates the start screen. Results are not examined:
// a missing asset is logged by the resource manager and play goes on without it.
void setUpGame();

// Registers every asset of the manifest, in manifest order.
void loadAssets();

// F11 while playing: the window to fullscreen and back.
void toggleFullscreen();

} // namespace tq
