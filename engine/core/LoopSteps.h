#pragma once

namespace tq {

// The game loop's work above the core: starting and stopping the world,
// display, input and resource managers, and a frame's steps through them.
// The core names none of those managers; the engine links in the one
// implementation (engineLoopSteps), the way a backend part supplies its
// platform's functions.
class LoopSteps {
public:
    virtual ~LoopSteps() = default;

    // After the log has started: every other manager, in order.
    virtual void startUp() = 0;
    // Before the log stops: every other manager, in reverse order.
    virtual void shutDown() = 0;

    // A running frame: step events (number `stepCount`), timers, input,
    // update, drawing and presentation.
    virtual void runStep(int stepCount) = 0;
    // A paused frame: input, and drawing with nothing moving.
    virtual void runPaused() = 0;
    // True while the display cannot show the game.
    virtual bool isHolding() const = 0;
    // A held frame: input read and dropped but for the keys that leave.
    virtual void runHeld() = 0;
};

// The steps of the managers linked into the engine.
LoopSteps& engineLoopSteps();

} // namespace tq
