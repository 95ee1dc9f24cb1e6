#pragma once

#include <string>

#include "engine/world/Object.h"

namespace tq {

class Event;

// Shows a landed fish for 60 steps: its species picture and one line naming
// species, rarity and length. Casting is switched off meanwhile.
class ViewCaught : public Object {
public:
    ViewCaught(std::string name, std::string spriteLabel, int length, std::string rarity);
    // Switches the reticle's clicks back on, if a reticle is left.
    ~ViewCaught() override;

    // Handles step events only (1); 0 for everything else.
    int eventHandler(const Event* event) override;
    int draw() override;

    // The line shown under the picture.
    std::string getLine() const;
    int getCountdown() const;

private:
    std::string name;
    int length;
    std::string rarity;
    int countdown;
};

} // namespace tq
