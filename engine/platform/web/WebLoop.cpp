#include "engine/platform/web/WebLoop.h"

#include <emscripten.h>

#include "engine/core/GameManager.h"
#include "engine/platform/system/FrameDriver.h"

// clang-format off
EM_JS(void, tq_frame_cost, (double ms), { Module.tq.frameCost(ms); });
EM_JS(void, tq_game_ended, (), { Module.tq.ended(); });
// clang-format on

namespace tq::platform::web {

namespace {

// When the next game frame is due, in ms of emscripten_get_now().
double nextFrameAt = 0.0;
double frameMs = 33.0;

// Called at each of the display's refreshes; runs a game frame when one is
// due. Deadlines advance by the frame time, not from when a frame ran, so
// the pace holds whatever the refresh rate; a frame may run up to a few ms
// early, as a refresh rarely falls exactly on its deadline.
void refresh() {
    const double now = emscripten_get_now();
    if (now + 4.0 < nextFrameAt) {
        return;
    }
    // Far behind (a hidden tab, a debugger): start the pace again from now.
    nextFrameAt = now - nextFrameAt > frameMs ? now + frameMs : nextFrameAt + frameMs;
    GameManager& game = GameManager::getInstance();
    game.runFrame();
    tq_frame_cost(emscripten_get_now() - now);
    if (game.getGameOver()) {
        emscripten_cancel_main_loop();
        game.shutDown();
        tq_game_ended();
    }
}

} // namespace

void runFrames(int frameTime) {
    frameMs = frameTime > 0 ? frameTime : 33.0;
    nextFrameAt = emscripten_get_now();
    // At the display's refresh (requestAnimationFrame): frames land on
    // refreshes, and a hidden page rests. Unwinds the caller's stack and
    // hands the thread back to the page.
    emscripten_set_main_loop(refresh, 0, 1);
    __builtin_unreachable();
}

} // namespace tq::platform::web

namespace tq::platform {

// A page must not be held in a loop: the browser calls the frames.
FrameDriver platformFrameDriver() { return web::runFrames; }

} // namespace tq::platform
