#pragma once

#include <cstdint>

namespace catcher {

// Registers the game's sprites and sounds; -1 when any is missing (logged,
// and the game runs on without it).
int loadCatcherAssets();

// Sets the world to the screen and starts a round.
void startCatcher(std::uint32_t seed);

} // namespace catcher
