#pragma once

#include "engine/world/Object.h"

namespace catcher {

class Referee;

// The player's ship on the bottom row, steered with the held arrow keys (or
// A and D). It is solid: the walls stop it. Gems and rocks pass into it.
class Ship : public tq::Object {
public:
    static constexpr float SPEED = 1.0f; // cells per frame while a key is held
    static constexpr float ROW = 22.0f;

    explicit Ship(Referee* referee);
    int eventHandler(const tq::Event* event) override;

private:
    Referee* referee;
};

} // namespace catcher
