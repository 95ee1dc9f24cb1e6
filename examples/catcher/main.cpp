// Gem Catcher: steer the ship with the arrow keys, catch the gems, dodge the
// rocks. Three hits and the round is over: R plays again, Q quits.
#include <ctime>

#include "Catcher.h"
#include "engine/core/GameManager.h"

int main() {
    tq::GameManager::getInstance().startUp();
    catcher::loadCatcherAssets();
    catcher::startCatcher(static_cast<std::uint32_t>(std::time(nullptr)));
    tq::GameManager::getInstance().run();
    tq::GameManager::getInstance().shutDown();
    return 0;
}
