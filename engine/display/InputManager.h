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

    // Drains every pending input event of the display.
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
    // start-up, and at once when set while started. The window and a terminal that speaks the kitty
    // keyboard protocol follow it; any other terminal repeats held keys by
    // itself, whatever this says, and reports no releases (see
    // TerminalBackend).
    void setKeyRepeat(bool enabled);
    bool isKeyRepeat() const;

private:
    InputManager();

    // One entry per KeyboardKey, from SPACE (0) to the last.
    static constexpr int KEY_COUNT = static_cast<int>(LAST_KEYBOARD_KEY) + 1;
    bool keysDown[KEY_COUNT];
    bool keyRepeat;
};

} // namespace tq
