#pragma once

#include "engine/world/Object.h"

namespace catcher {

class Referee;

// A rock falling straight down: it costs a life when it hits the ship and
// scores a point when it falls past.
class Rock : public tq::Object {
public:
    Rock(Referee* referee, tq::Vector where, float speed);
    int eventHandler(const tq::Event* event) override;

private:
    Referee* referee;
};

} // namespace catcher
