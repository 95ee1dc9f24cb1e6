#include "engine/core/GameManager.h"
#include "game/GameSetup.h"

int main() {
    tq::GameManager::getInstance().startUp();
    tq::setUpGame();
    tq::GameManager::getInstance().run();
    tq::GameManager::getInstance().shutDown();
    return 0;
}
