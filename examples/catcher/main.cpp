// Gem Catcher: steer the ship with the arrow keys, catch the gems, dodge the
// rocks. Three hits and the round is over: R plays again, Q quits.
// --record FILE keeps a round, --replay FILE [--fast] plays it back.
#include <ctime>

#include "Catcher.h"
#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/replay/Replay.h"

int main(int argc, char* argv[]) {
    if (tq::Replay::installFromCommandLine(argc, argv, "catcher") != 0) {
        return 2;
    }
    // A new sky each run, unless a replay brings its own.
    const std::uint32_t seed =
        tq::Replay::chooseSeed(static_cast<std::uint32_t>(std::time(nullptr)));
    tq::GameManager::getInstance().startUp();
    if (!tq::DisplayManager::getInstance().hasDisplay()) {
        tq::GameManager::getInstance().shutDown();
        return 1; // nothing to show it on: start-up said why
    }
    catcher::loadCatcherAssets();
    catcher::startCatcher(seed);
    tq::GameManager::getInstance().run();
    tq::GameManager::getInstance().shutDown();
    return tq::Replay::finish();
}
