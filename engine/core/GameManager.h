#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Manager.h"

namespace tq {
class FrameTap;
}

namespace tq {

// Default frame time in milliseconds (about 30 frames a second).
inline constexpr int FRAME_TIME_DEFAULT = 33;

// Starts and stops every other manager and runs the frame loop.
class GameManager : public Manager {
public:
    static GameManager& getInstance();

    // Starts log, world, display, input and resource managers, in that order.
    // From here until shutDown(), SIGINT and SIGTERM end the game after the
    // frame in progress, and SFML's error messages go to the log.
    int startUp() override;
    // Stops them in reverse order and ends the game.
    void shutDown() override;

    // Runs frames, each followed by the sleep that fills the frame time,
    // until the game is over. A stop signal that a frame in progress keeps
    // from ending the game within a second ends the process (see
    // platform::watchStopDeadline).
    void run();

    // One frame without the sleep: step events, input, world update, drawing
    // and presentation. run() loops over this. A test drives a game frame by
    // frame with it: set the scene up, hand input to InputManager::deliver(),
    // call runFrame() and look at the objects and the log; nothing sleeps.
    void runFrame();

    // The sleep that fills a frame of frameTime ms that has taken elapsed ms,
    // clamped to 0 .. frameTime.
    static int sleepTimeFor(int frameTime, int elapsed);

    // Hands every frame's input and end to a tap (a recorder or a replay
    // player), or none. Not owned; set before startUp(), which calls its
    // gameStarted(); shutDown() calls its gameEnded().
    void setFrameTap(FrameTap* tap);
    FrameTap* getFrameTap() const;
    // Unpaced, run() does not wait between frames (headless playback).
    void setPaced(bool paced);
    bool isPaced() const;

    // While paused, frames deliver input and draw, and nothing else: no step
    // events, no object moves, no animation advances, and the step count
    // stands still. Deletions still happen.
    void setPaused(bool paused = true);
    bool isPaused() const;

    // True while the display cannot show the game (a terminal smaller than
    // the grid). Frames then hold as if paused, input is read and dropped
    // but for Q and Escape, which reach the game so that it can still be
    // quit (with a recorder or a replay, Q only); a stop request still ends
    // the game, and nothing is drawn but the display's own notice.
    bool isHolding() const;

    void setGameOver(bool over = true);
    bool getGameOver() const;
    int getFrameTime() const;
    int getStepCount() const;
    // Frames of run() that took longer than the frame time, since start-up.
    int getOverrunCount() const;

private:
    GameManager();
    void takeStopSignal();

    bool gameOver;
    bool paused;
    int frameTime;
    int stepCount;
    int overrunCount;
    Clock frameClock;
    FrameTap* frameTap;
    bool paced;
};

} // namespace tq
