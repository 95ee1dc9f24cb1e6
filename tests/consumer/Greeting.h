// The consumer's scene: a sprite and a line of text. Public headers only.
#pragma once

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

// Registers the sprite, sizes the world and puts the greeting in it.
inline void setUpGreeting() {
    tq::ResourceManager::getInstance().loadSprite("sprites/hero.txt", "hero");
    const tq::Box world(tq::Vector(0, 0), 78, 24);
    tq::WorldManager::getInstance().setBoundary(world);
    tq::WorldManager::getInstance().setView(world);
    new Greeting; // the world owns it
}
