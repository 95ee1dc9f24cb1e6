#pragma once

namespace tq::platform {

// Runs the game's frames for GameManager::run() where the platform must
// have its thread back between frames (a browser page): one every
// frameTime ms until the game is over, then shuts the game down. Never
// returns.
using FrameDriver = void (*)(int frameTime);

// The driver of the platform part linked into the engine; nullptr where
// run() loops itself.
[[nodiscard]] FrameDriver platformFrameDriver();

} // namespace tq::platform
