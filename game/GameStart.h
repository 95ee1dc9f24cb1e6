#pragma once

#include <string>
#include <vector>

#include "engine/display/ViewObject.h"
#include "game/Records.h"

namespace tq {

class Event;
class Music;

// The title screen: P builds the fishing scene, C shows the catch log (C or
// Escape goes back), Q quits, F11 toggles fullscreen.
class GameStart : public ViewObject {
public:
    GameStart();

    // Handles every keyboard event (1), whatever the key; 0 for the rest.
    int eventHandler(const Event* event) override;
    // The title sprite only, never the view object's caption and value, and
    // under its instructions the all-time best catch when there is one.
    int draw() override;

    // Builds the scene: the background, the reticle, the play shell (help,
    // pause, mute), the tally that takes the records over, and three starter
    // fish. Sets the sound as the records keep it, plays the music unless
    // muted, then removes the start screen. Only the first call does anything.
    void start();

    // The catch log: a line for each species (count, longest and rarity; an
    // unseen one as "???"), then the all-time total.
    std::vector<std::string> getLogLines() const;
    bool isLogShown() const;
    // The title's line naming the catch log and the help.
    static std::string hintLine();

    // The line naming the all-time best catch; "" before the first catch.
    std::string getBestLine() const;
    const Records& getRecords() const;

private:
    Music* music;
    // Read once per run; handed to the head-up line when play begins.
    Records records;
    // P pressed and released in one frame reaches the start screen twice
    // before it is deleted; the scene must be built only once.
    bool started;
    bool logShown;
};

} // namespace tq
