#pragma once

#include <string>

#include "game/TimedView.h"

namespace tq {

// Shows a landed fish for 60 steps: its species picture and one line naming
// species, rarity and length. Casting is switched off meanwhile.
class ViewCaught : public TimedView {
public:
    ViewCaught(std::string name, std::string spriteLabel, int length, std::string rarity);
    // Switches the reticle's clicks back on, if a reticle is left.
    ~ViewCaught() override;

    int draw() override;

    // The line shown under the picture.
    std::string getLine() const;

private:
    std::string name;
    int length;
    std::string rarity;
};

} // namespace tq
