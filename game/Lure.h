#pragma once

#include "engine/world/Object.h"

namespace tq {

class Event;
class Sound;

// The cast lure: flies up one row per step to its target row, lands with a
// splash and rests in the water, where fish that swim onto it bite.
class Lure : public Object {
public:
    // targetY: the flight goes on while y is at least this value.
    Lure(Vector start, float targetY);

    // Handles step events only (1); 0 for everything else.
    int eventHandler(const Event* event) override;
    int draw() override;

    // A bite's look: the bitten sprite drawn above the fish that covers the
    // lure, so the bite always shows; false puts back the landed look.
    void setBitten(bool bitten);
    bool isBitten() const;

    // The cast's "reel" sound, stopped on landing; may be nullptr.
    void setReelSound(Sound* sound);

    float getTargetY() const;
    bool isFlying() const;

private:
    float targetY;
    Sound* reelSound;
};

} // namespace tq
