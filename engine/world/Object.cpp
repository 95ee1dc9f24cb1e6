#include "engine/world/Object.h"

#include "engine/core/LogManager.h"
#include "engine/display/Sprite.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"

namespace tq {

namespace {
int nextObjectId = 0;
}

Object::Object() : id(0), type("Object"), altitude(2), speed(0.0f), solidness(BLOCKING) {
    WorldManager::getInstance().insertObject(this);
    id = nextObjectId++;
}

Object::~Object() { WorldManager::getInstance().removeObject(this); }

int Object::eventHandler(const Event*) { return 0; }

int Object::draw() { return animation.draw(position); }

int Object::getId() const { return id; }

void Object::setType(std::string newType) { type = std::move(newType); }

void Object::setPosition(Vector newPosition) { position = newPosition; }

void Object::setAltitude(int newAltitude) { altitude = newAltitude; }

void Object::setSolidness(Solidness newSolidness) { solidness = newSolidness; }

void Object::setVelocity(Vector velocity) {
    speed = velocity.getMagnitude();
    direction = velocity;
    if (speed > 0.0f) {
        direction = Vector(velocity.x / speed, velocity.y / speed);
    }
}

Vector Object::getVelocity() const { return Vector(direction.x * speed, direction.y * speed); }
Vector Object::getDirection() const { return direction; }
float Object::getSpeed() const { return speed; }

void Object::setBox(Box newBox) { box = newBox; }

int Object::setSprite(std::string label) {
    Sprite* sprite = ResourceManager::getInstance().getSprite(label);
    if (sprite == nullptr) {
        LogManager::getInstance().writeLog("Object: Failed to set sprite, could not find '%s'.",
                                           label.c_str());
        return -1;
    }
    animation.setSprite(sprite);
    const float w = static_cast<float>(sprite->getWidth());
    const float h = static_cast<float>(sprite->getHeight());
    box = Box(Vector(-w * 0.5f, -h * 0.5f), w, h);
    return 0;
}

int Object::startTimer(int frames, bool repeating) {
    return WorldManager::getInstance().startTimer(this, frames, repeating);
}

int Object::stopTimer(int timerId) { return WorldManager::getInstance().stopTimer(this, timerId); }

Animation& Object::getAnimation() { return animation; }
const Animation& Object::getAnimation() const { return animation; }

} // namespace tq
