#pragma once

namespace tq {

// Registers the game's sprites, sounds and music, sizes the world and its
// view to the window and creates the start screen.
void setUpGame();

} // namespace tq
