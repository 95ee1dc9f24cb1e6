// The consumer's scene in the window, read back through SFML: the window
// really shows something. Built in the engine's tree, where the SFML seam is;
// the consumer itself never sees SFML. Exits 0 when pixels are lit.
#include <cstdio>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "tests/support/WindowCapture.h"
#include "tests/consumer/Greeting.h"

int main() {
    tq::GameManager& game = tq::GameManager::getInstance();
    game.startUp();
    setUpGreeting();
    for (int i = 0; i < 5; ++i) {
        game.runFrame();
    }
    // Draw one more frame and read it back before it is presented.
    tq::WorldManager::getInstance().draw();
    tq::DisplayManager& display = tq::DisplayManager::getInstance();
    int lit = 0;
    if (display.getWindow() != nullptr) {
        display.flush();
        const tq::platform::WindowPixels pixels = tq::platform::captureWindow(*display.getWindow());
        for (std::size_t i = 0; i + 3 < pixels.rgba.size(); i += 4) {
            lit += (pixels.rgba[i] | pixels.rgba[i + 1] | pixels.rgba[i + 2]) != 0 ? 1 : 0;
        }
    }
    tq::LogManager::getInstance().writeLog("consumer: %d lit pixels", lit);
    game.shutDown();
    std::printf("%d lit pixels\n", lit);
    return lit > 0 ? 0 : 1;
}
