// A game outside the engine's tree, from the installed public headers only:
// no SFML, ncurses or X11 header reaches it. Runs a few frames of a sprite
// and a line of text in the window; with the argument "null", on the null
// display, and checks the cells it recorded. Exits 0 when all is well.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Greeting.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/core/Version.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/NullBackend.h"

namespace {

// The line centred on column 39 of row 15, in green, and the sprite's head.
bool drewTheScene(const tq::platform::NullBackend& screen) {
    const std::string line = "Hello from a consumer";
    const int first = 39 - static_cast<int>(line.size() / 2);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const tq::platform::NullBackend::Cell cell =
            screen.getShownCell(first + static_cast<int>(i), 15);
        if (cell.ch != static_cast<unsigned char>(line[i]) || cell.color != tq::GREEN) {
            return false;
        }
    }
    return screen.getShownText().find(" o ") != std::string::npos;
}

} // namespace

int main(int argc, char* argv[]) {
    const bool headless = argc > 1 && std::strcmp(argv[1], "null") == 0;
    tq::platform::NullBackend* screen = nullptr;
    if (headless) {
        auto backend = std::make_unique<tq::platform::NullBackend>();
        screen = backend.get();
        tq::DisplayManager::getInstance().setBackend(std::move(backend));
    }
    tq::GameManager& game = tq::GameManager::getInstance();
    game.startUp();
    tq::LogManager& log = tq::LogManager::getInstance();
    log.writeLog("consumer: Tesselink %s", tq::VERSION);
    setUpGreeting();
    for (int i = 0; i < 5; ++i) {
        game.runFrame();
    }
    bool ok = tq::DisplayManager::getInstance().isStarted();
    if (screen != nullptr) {
        ok = ok && screen->getPresentCount() == 5 && drewTheScene(*screen);
        log.writeLog("consumer: %s",
                     ok ? "the null display holds the scene" : "the null display misses the scene");
    } else {
        ok = ok && tq::DisplayManager::getInstance().getWindow() != nullptr;
        log.writeLog("consumer: %s", ok ? "a window is open" : "no window");
    }
    game.shutDown();
    std::printf("consumer: %s\n", ok ? "ok" : "failed");
    return ok ? 0 : 1;
}
