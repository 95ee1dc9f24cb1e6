#pragma once

#include <string>

#include "engine/world/Object.h"

namespace tq {

class Event;
class Lure;

// The player's hand on the shore row: aims with the mouse, charges a cast on
// the cast bar, throws the lure and reels it back in. Q quits;
// F11 toggles fullscreen.
class Reticle : public Object {
public:
    Reticle();

    // Handles every mouse and keyboard event (1); 0 for the rest.
    int eventHandler(const Event* event) override;
    int draw() override;

    // Cast strength 0..4 for a cast bar frame: rises over frames 0..4 and
    // falls again over 5..7; longer bars never leave 0..4.
    static int strengthForFrame(int frameIndex);

    // The row a cast of this strength lands on, and whether fish swim there.
    static int landingRow(int strength);
    static bool reachesFish(int strength);

    // The lure back on the shore, as if reeled in, without a miss line: a
    // bite that ran out leaves nothing to wait for in the water.
    void takeBackLure();

    // Off while a catch shows: clicks do nothing and the '+' is grey.
    void setCastEnabled(bool enabled);
    bool getCastEnabled() const;
    const std::string& getMode() const;
    Lure* getLure() const;

private:
    void cast();
    void drawReachHint(float barX, int width, float row) const;
    // Whether the press that reels in also lands a fish.
    static bool fishBiting();

    std::string mode;
    Lure* lure; // owned by the world; only the reticle ever deletes it
    bool castEnabled;
};

} // namespace tq
