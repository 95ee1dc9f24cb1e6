/*
 * Sets up a blocking wall at column x, on row 12.
 */
#include "Wall.h"

namespace catcher {

Wall::Wall(float x) {
    setType("Wall");
    setSprite("wall");
    setPosition(tq::Vector(x, 12));
    setSolidness(tq::BLOCKING);
}

} // namespace catcher
