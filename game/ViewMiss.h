#pragma once

#include <string>

#include "game/TimedView.h"

namespace tq {

// Why a fish was not landed.
enum class Miss : int {
    GOT_AWAY = 0, // a bite's window ended without a press
    TOO_SOON = 1, // a press pulled in a lure that no fish was biting
};

// Shows a miss for 30 steps (about a second) as one line in the water, where
// the catch line goes.
class ViewMiss : public TimedView {
public:
    explicit ViewMiss(Miss kind);

    // Shows the line for a miss in place of any miss line already up. Nothing
    // shows while a catch is on screen; a press just after an escape keeps the
    // escape's line, since the press came too late rather than too soon.
    // Returns the new line, or nullptr when none was shown.
    static ViewMiss* show(Miss kind);
    // Whether a line for this kind of miss is on screen.
    static bool showing(Miss kind);
    // Takes every miss line off the screen.
    static void clear();

    int draw() override;

    Miss getKind() const;
    std::string getLine() const;

private:
    Miss kind;
};

} // namespace tq
