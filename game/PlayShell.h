#pragma once

#include <string>
#include <vector>

#include "engine/world/Object.h"

namespace tq {

class Event;

// What surrounds play itself: H or ? (or F1) shows the help, Space or P
// pauses and goes on, M mutes and unmutes sound and music, Escape goes back
// to the title. The help pauses play while it shows.
class PlayShell : public Object {
public:
    PlayShell();

    // Handles keyboard events (1); 0 for the rest.
    int eventHandler(const Event* event) override;

    void setPaused(bool paused);
    bool isPaused() const;
    void setHelpShown(bool shown);
    bool isHelpShown() const;
    // Sound and music off or on, saved with the records when play has them.
    void setMuted(bool muted);
    bool isMuted() const;
    // Ends play and puts the title screen up.
    void backToTitle();

    // The help's lines, and the line shown while paused.
    static const std::vector<std::string>& helpLines();
    static std::string pausedLine();

private:
    // Play holds while paused by the player or while the help shows.
    void hold();
    // The help or the paused line, made anew so nothing made earlier is
    // drawn over it; none while play goes on.
    void raiseOverlay();

    bool paused;
    bool helpShown;
};

// Sound and music to the player's choice: effects stop starting, the music
// pauses, or goes on when it should be playing.
void applyMute(bool muted, bool musicPlaying);

} // namespace tq
