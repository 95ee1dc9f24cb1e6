#pragma once

#include "engine/display/ViewObject.h"

namespace tq {

class Event;
class Music;

// The title screen: P builds the fishing scene, Q quits,
// F11 toggles fullscreen.
class GameStart : public ViewObject {
public:
    GameStart();

    // Handles every keyboard event (1), whatever the key; 0 for the rest.
    int eventHandler(const Event* event) override;
    // The title sprite only, never the view object's caption and value.
    int draw() override;

    // Builds the background, the reticle, three starter fish and the music,
    // then removes the start screen. Only the first call does anything.
    void start();

private:
    Music* music;
    // P pressed and released in one frame reaches the start screen twice
    // before it is deleted; the scene must be built only once.
    bool started;
};

} // namespace tq
