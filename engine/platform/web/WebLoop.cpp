#include "engine/platform/web/WebLoop.h"

#include <emscripten.h>

#include "engine/core/GameManager.h"

// clang-format off
EM_JS(void, tq_frame_cost, (double ms), { Module.tq.frameCost(ms); });
EM_JS(void, tq_game_ended, (), { Module.tq.ended(); });
// clang-format on

namespace tq::platform::web {

namespace {

void frame() {
    GameManager& game = GameManager::getInstance();
    const double start = emscripten_get_now();
    game.runFrame();
    tq_frame_cost(emscripten_get_now() - start);
    if (game.getGameOver()) {
        emscripten_cancel_main_loop();
        game.shutDown();
        tq_game_ended();
    }
}

} // namespace

void runFrames(int frameTime) {
    const int perSecond = frameTime > 0 ? (1000 + frameTime / 2) / frameTime : 30;
    // Unwinds the caller's stack and hands the thread back to the page.
    emscripten_set_main_loop(frame, perSecond, 1);
    __builtin_unreachable();
}

} // namespace tq::platform::web
