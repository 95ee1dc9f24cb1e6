#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/display/DisplayManager.h"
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
        if (e->getType() == tq::KEYBOARD_EVENT) {
            // A single press: the key event itself.
            const auto* key = static_cast<const tq::EventKeyboard*>(e);
            if (key->getKey() == tq::KeyboardKey::Q) {
                tq::GameManager::getInstance().setGameOver();
            }
            return 1;
        }
        if (e->getType() == tq::STEP_EVENT) {
            // Held keys walk; the world moves objects by their velocity.
            const tq::InputManager& input = tq::InputManager::getInstance();
            float dx = 0;
            if (input.isKeyDown(tq::KeyboardKey::LEFT)) {
                dx = -1;
            } else if (input.isKeyDown(tq::KeyboardKey::RIGHT)) {
                dx = 1;
            }
            setVelocity(tq::Vector(dx, 0));
            return 1;
        }
        return 0;
    }
    int draw() override {
        tq::DisplayManager::getInstance().drawString(tq::Vector(39, 20), "Arrow keys walk, Q quits",
                                                     tq::WHITE);
        return Object::draw(); // the sprite
    }
};

int main() {
    tq::GameManager::getInstance().startUp();
    if (!tq::DisplayManager::getInstance().hasDisplay()) {
        tq::GameManager::getInstance().shutDown();
        return 1; // nothing to show it on: start-up said why
    }
    tq::ResourceManager::getInstance().loadSprite("sprites/hero.txt", "hero");
    const tq::Box world(tq::Vector(0, 0), 78, 24);
    tq::WorldManager::getInstance().setBoundary(world);
    tq::WorldManager::getInstance().setView(world);
    new Hero;                             // the world owns it
    tq::GameManager::getInstance().run(); // until Q, Ctrl-C or a kill
    tq::GameManager::getInstance().shutDown();
}
