#pragma once

namespace tq {

namespace platform {
class DisplayBackend;
struct InputEvent;
} // namespace platform

// Sits between the display's input and the game for a whole run: sees every
// input event before it is delivered (or supplies the events itself) and is
// told when each frame is over. Recording and playback are taps.
class FrameTap {
public:
    virtual ~FrameTap() = default;

    // The managers have started; the game is not set up yet. -1 (logged)
    // ends the game before its first frame.
    virtual int gameStarted() = 0;
    // The next input event of this frame, in place of backend->pollInput();
    // false when the frame has no more. `backend` is open.
    virtual bool pollInput(platform::DisplayBackend& backend, platform::InputEvent& event) = 0;
    // The frame has been stepped, updated, drawn and shown.
    virtual void frameEnded() = 0;
    // The game is shutting down; the log is still open.
    virtual void gameEnded() = 0;
};

} // namespace tq
