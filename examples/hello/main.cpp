#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/InputManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/Object.h"
#include "engine/world/WorldManager.h"

class Hero : public tq::Object {
public:
    Hero() {
        setType("Hero");
        setSprite("hero"); // registered in main()
        setPosition(tq::Vector(39, 12));
    }
    int eventHandler(const tq::Event* e) override {
        if (e->getType() != tq::STEP_EVENT) {
            return 0;
        }
        tq::InputManager& input = tq::InputManager::getInstance();
        if (input.isKeyDown(tq::KeyboardKey::Q)) {
            tq::GameManager::getInstance().setGameOver();
        }
        // Held arrow keys walk; the world moves objects by their velocity.
        float dx = 0;
        if (input.isKeyDown(tq::KeyboardKey::LEFT)) {
            dx = -1;
        } else if (input.isKeyDown(tq::KeyboardKey::RIGHT)) {
            dx = 1;
        }
        setVelocity(tq::Vector(dx, 0));
        return 1;
    }
};

int main() {
    tq::GameManager::getInstance().startUp();
    tq::ResourceManager::getInstance().loadSprite("sprites/hero.txt", "hero");
    const tq::Box world(tq::Vector(0, 0), 78, 24);
    tq::WorldManager::getInstance().setBoundary(world);
    tq::WorldManager::getInstance().setView(world);
    new Hero;                             // the world owns it
    tq::GameManager::getInstance().run(); // until Q, Ctrl-C or SIGTERM
    tq::GameManager::getInstance().shutDown();
}
