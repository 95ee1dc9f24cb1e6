#pragma once

#include "engine/world/Object.h"

namespace catcher {

// A solid post the height of the screen at one side of the playfield.
class Wall : public tq::Object {
public:
    explicit Wall(float x);
};

} // namespace catcher
