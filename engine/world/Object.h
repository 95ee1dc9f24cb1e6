#pragma once

#include <string>

#include "engine/display/Animation.h"
#include "engine/types/Box.h"
#include "engine/types/Vector.h"
#include "engine/world/Solidness.h"

namespace tq {

class Event;

// Base of every game object. Objects are created with new by game code, enter
// the world in their constructor and are deleted only by the world manager
// (mark them with WorldManager::markForDelete).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The base ignores every event and returns 0.
    virtual int eventHandler(const Event* event);
    // The base draws the animation at the position; -1 without a sprite.
    virtual int draw();

    int getId() const;

    void setType(std::string newType);
    const std::string& getType() const { return type; }

    // Writes the position directly: no collisions, no out-of-bounds event.
    void setPosition(Vector newPosition);
    Vector getPosition() const { return position; }

    void setAltitude(int newAltitude);
    int getAltitude() const { return altitude; }

    void setSolidness(Solidness newSolidness);
    Solidness getSolidness() const { return solidness; }

    // Stores the velocity as a unit direction and a speed.
    void setVelocity(Vector velocity);
    Vector getVelocity() const;
    Vector getDirection() const;
    float getSpeed() const;

    void setBox(Box newBox);
    Box getBox() const { return box; }

    // Shows the sprite registered under the label and sizes the box to it,
    // centred on the position. -1 (and nothing changes) when not found.
    int setSprite(std::string label);

    // Asks for a TIMER_EVENT after `frames` steps, or every `frames` steps
    // when repeating; see WorldManager::startTimer. The timers stop when the
    // object is deleted.
    int startTimer(int frames, bool repeating = false);
    int stopTimer(int timerId);

    Animation& getAnimation();
    const Animation& getAnimation() const;

private:
    int id;
    std::string type;
    Vector position;
    int altitude;
    Vector direction;
    float speed;
    Solidness solidness;
    Animation animation;
    Box box;
};

} // namespace tq
