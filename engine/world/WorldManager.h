#pragma once

#include <string>

#include "engine/core/Manager.h"
#include "engine/world/Box.h"
#include "engine/world/ObjectList.h"
#include "engine/world/Vector.h"

namespace tq {

class Object;

// Keeps every game object: moves them with collisions and out-of-bounds
// events, deletes the ones marked for deletion at the end of the frame and
// draws them layer by layer inside the view. It never allocates.
class WorldManager : public Manager {
public:
    static WorldManager& getInstance();

    int startUp() override;
    // Deletes every object in the world, then stops.
    void shutDown() override;

    // Called by the Object constructor and destructor only. An object that
    // finds the world full stays outside it; the next update() logs a
    // "WorldManager:" line naming its type.
    int insertObject(Object* object);
    int removeObject(Object* object);

    ObjectList getAllObjects() const;
    // Objects whose type equals the string exactly, in list order.
    ObjectList objectsOfType(std::string type) const;

    // Schedules deletion in the next deletion pass; 0 also when already marked.
    int markForDelete(Object* object);
    // Marks every object in the world, for a restart or a change of scene.
    // Objects created afterwards, even in the same frame, stay.
    int markAllForDelete();

    // Objects that the object would touch standing at the position.
    ObjectList getCollisions(const Object* object, Vector where) const;
    // Moves with collision events; -1 when a BLOCKING object refuses the move.
    int moveObject(Object* object, Vector where);

    // Per frame: moves every object by its velocity, then deletes the marked.
    void update();
    // Per frame: draws the objects that meet the view, altitude 0 first.
    void draw();

    void setBoundary(Box newBoundary);
    Box getBoundary() const;
    void setView(Box newView);
    Box getView() const;

private:
    WorldManager();
    // Logs the objects the full world turned away since the last report.
    void reportLeftOut();

    ObjectList objects;
    ObjectList leftOut;
    ObjectList pendingDeletes;
    Box boundary;
    Box view;
};

// Altitudes are drawn from 0 (back) to MAX_ALTITUDE (front).
inline constexpr int MAX_ALTITUDE = 4;

} // namespace tq
