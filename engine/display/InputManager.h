#pragma once

#include "engine/core/Manager.h"
#include "engine/types/Input.h"

namespace tq {

class Event;

// Turns the display's pending keyboard and mouse events into engine events
// once per frame and hands each to every object in the world: keyboard,
// mouse, and the characters typed (TEXT_EVENT). A stop asked
// for at the display (Ctrl-C in a terminal, SIGTERM) ends the game.
class InputManager : public Manager {
public:
    static InputManager& getInstance();

    // Needs a started display manager; -1 (and nothing logged) otherwise.
    int startUp() override;
    void shutDown() override;

    // Drains every pending input event of the display, then makes the
    // repeats due: one call per frame.
    void getInput();

    // Hands an event to every object of a fresh snapshot of the world, in
    // list order. The one dispatch used for all input; keyboard events also
    // update the held keys before they go out.
    static void deliver(const Event* event);
    // A stop request (Ctrl-C in a terminal, SIGTERM): the same orderly end
    // as quitting, logged once however often it comes.
    static void stopRequested();

    // True while the key is held: pressed and not yet released. Keys count
    // as released when the window loses the focus, and at start-up.
    bool isKeyDown(KeyboardKey key) const;
    // Forgets every held key.
    void releaseAllKeys();

    // Whether a held key sends its press (and its typed character) again
    // and again, as a text field wants, or once, as a game usually wants.
    // Off unless set, and off again after shut-down. Taken by the display at
    // start-up, and at once when set while started. With true the repeats
    // are the system's own, at its delay and rate: the window and a terminal
    // that speaks the kitty keyboard protocol follow it; any other terminal
    // repeats held keys by itself, whatever this says, and reports no
    // releases (see TerminalBackend). Replaces setKeyRepeat(delay, interval).
    void setKeyRepeat(bool enabled);
    // Repeats made by the engine at the game's own pace: a key held from
    // frame F presses again at frames F + delay, F + delay + interval, ...
    // until it is released or the focus is lost. Each held key repeats on
    // its own clock, with the character it typed. The display's own repeats
    // are dropped, so it is the same in the window, the browser and a
    // terminal that speaks the kitty keyboard protocol; any other terminal
    // sends no releases, only its own repeats, which still come as presses.
    // Made from the frame count and the presses and releases, the repeats
    // replay exactly. (0, 0) turns repeats off, as setKeyRepeat(false); any
    // other value below 1 is refused: -1, logged, the setting unchanged.
    // Every repeated press, the engine's or the system's, has isRepeat() set.
    int setKeyRepeat(int delayFrames, int intervalFrames);
    // True while held keys repeat, by the system or by the engine.
    bool isKeyRepeat() const;
    // The engine's repeat delay and interval in frames; 0 when it makes none.
    int getKeyRepeatDelay() const;
    int getKeyRepeatInterval() const;

private:
    InputManager();

    // One entry per KeyboardKey, from SPACE (0) to the last.
    static constexpr int KEY_COUNT = static_cast<int>(LAST_KEYBOARD_KEY) + 1;
    // True when the engine makes the repeats (setKeyRepeat with frames).
    bool engineRepeats() const;
    // The held keys' repeats due at this frame.
    void makeRepeats();

    bool keysDown[KEY_COUNT];
    bool keyRepeat;
    int repeatDelay;
    int repeatInterval;
    // Frames whose input has been taken since start-up.
    long long inputFrame;
    // Per key: the frame of its next engine-made repeat (0: none), and the
    // character its press typed, sent again with each repeat.
    long long nextRepeat[KEY_COUNT];
    char32_t typedBy[KEY_COUNT];
};

} // namespace tq
