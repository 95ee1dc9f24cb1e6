#pragma once

#include "engine/world/Object.h"

namespace catcher {

// A gem falling straight down, worth points when the ship catches it. It
// passes through what it touches: a soft collision, reported to both sides
// but never refused.
class Gem : public tq::Object {
public:
    Gem(tq::Vector where, float speed);
    int eventHandler(const tq::Event* event) override;
};

} // namespace catcher
