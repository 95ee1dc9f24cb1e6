#pragma once

namespace tq {

// How an object takes part in collisions.
enum Solidness : int {
    BLOCKING = 0,   // collides with BLOCKING and PASSABLE; blocks BLOCKING movers
    PASSABLE = 1,   // collides, but never stops a move
    INTANGIBLE = 2, // never collides
};

} // namespace tq
