// Runs a few frames with a sprite and a line of text, then checks that the
// window shows something and says so in the log. Exits 0 when it does.
#include <cstdio>
#include <string>

#include "../support/WindowCapture.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/core/Version.h"
#include "engine/display/DisplayManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/Object.h"
#include "engine/world/WorldManager.h"

class Greeting : public tq::Object {
public:
    Greeting() {
        setType("Greeting");
        setSprite("hero");
        setPosition(tq::Vector(39, 12));
    }
    int draw() override {
        tq::DisplayManager::getInstance().drawString(tq::Vector(39, 15), "Hello from a consumer",
                                                     tq::GREEN);
        return Object::draw();
    }
};

int main() {
    tq::GameManager& game = tq::GameManager::getInstance();
    game.startUp();
    tq::LogManager::getInstance().writeLog("consumer: Tesselink %s", tq::VERSION);
    tq::ResourceManager::getInstance().loadSprite("sprites/hero.txt", "hero");
    const tq::Box world(tq::Vector(0, 0), 78, 24);
    tq::WorldManager::getInstance().setBoundary(world);
    tq::WorldManager::getInstance().setView(world);
    new Greeting;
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
