#include <cstdio>
#include <cstring>

#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
#include "game/GameSetup.h"

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--terminal") == 0) {
            tq::DisplayManager::getInstance().requestDisplay(tq::DisplayRequest::TERMINAL);
        } else {
            std::fprintf(stderr, "usage: %s [--terminal]\n", argv[0]);
            return 2;
        }
    }
    tq::GameManager::getInstance().startUp();
    tq::setUpGame();
    tq::GameManager::getInstance().run();
    tq::GameManager::getInstance().shutDown();
    return 0;
}
