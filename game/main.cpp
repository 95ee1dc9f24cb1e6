/*
 * Turns the command line into a game run and an exit status: options are applied before the engine
 * starts, and the scene is set up only once a display exists.
 */
#include <cstdio>
#include <string>

#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/replay/Replay.h"
#include "game/GameOptions.h"
#include "game/GameSetup.h"

int main(int argc, char* argv[]) {
    tq::GameOptions options;
    std::string error;
    if (options.parse(argc, argv, error) != 0) {
        std::fprintf(stderr, "%s: %s\n%s", argv[0], error.c_str(),
                     tq::GameOptions::usage(argv[0]).c_str());
        return 2;
    }
    // Requested help goes to stdout with status 0, before the engine starts, so no shutDown is
    // needed.
    if (options.help) {
        std::fputs(tq::GameOptions::usage(argv[0]).c_str(), stdout);
        return 0;
    }
    options.apply();
    tq::GameManager::getInstance().startUp();
    if (!tq::DisplayManager::getInstance().hasDisplay()) {
        // Start-up has said on standard error why nothing can show the game.
        tq::GameManager::getInstance().shutDown();
        return 1;
    }
    tq::setUpGame();
    tq::GameManager::getInstance().run();
    tq::GameManager::getInstance().shutDown();
    // Becomes the exit status of a played game.
    return tq::Replay::finish();
}
