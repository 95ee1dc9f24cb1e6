#pragma once

#include <string>

#include "engine/core/Manager.h"
#include "engine/types/Box.h"
#include "engine/types/Vector.h"
#include "engine/world/ObjectList.h"

namespace tq {

class Object;

// How many timers may run at once, across all objects.
inline constexpr int MAX_TIMERS = 1000;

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
    // "WorldManager:" line naming its type. Every operation here that takes
    // an object refuses a null one with a log line (-1, or an empty answer).
    int insertObject(Object* object);
    int removeObject(Object* object);

    ObjectList getAllObjects() const;
    // Objects whose type equals the string exactly, in list order.
    ObjectList objectsOfType(std::string type) const;

    // Objects whose box covers the cell, in list order. A cell is the unit
    // square centred on a whole position (the cell a position is drawn in,
    // halves rounding up); `cell` is rounded so. A box covers the cells it
    // shares area with: a 1 x 1 box set by setSprite is at its own cell only,
    // not at the ones its edges touch, whether or not grid collisions are on.
    // A box without width or height covers the cells its edge or point is
    // drawn in. Every object counts, whatever its solidness, and cells
    // outside the boundary too.
    ObjectList objectsAt(Vector cell) const;

    // Schedules deletion in the next deletion pass; 0 also when already marked.
    int markForDelete(Object* object);
    // Whether the object waits for the deletion pass. A marked object still
    // gets the rest of the frame's events; whatever would start or create
    // something asks here first. Never reads the object itself; false, and
    // no log line, for null.
    bool isMarkedForDelete(const Object* object) const;
    // Marks every object in the world, for a restart or a change of scene.
    // Objects created afterwards, even in the same frame, stay.
    int markAllForDelete();

    // Grid collisions: when on, boxes that only touch (a shared edge or
    // corner) do not collide, so objects in whole cells may stand side by
    // side, slide along a wall and meet no one diagonally. Off (the
    // default): touching boxes collide. Back to off at shutDown.
    void setGridCollisions(bool on);
    bool getGridCollisions() const;

    // Objects that the object would touch standing at the position.
    ObjectList getCollisions(const Object* object, Vector where) const;
    // Moves with collision events; -1 when a BLOCKING object refuses the move.
    int moveObject(Object* object, Vector where);

    // Timers: the object gets a TIMER_EVENT `frames` steps from now (frames
    // >= 1), and again every `frames` steps when repeating. Paused frames
    // do not count. Returns the timer's id (> 0), or -1 when frames < 1,
    // the object is not in the world or MAX_TIMERS are running. An
    // object's timers stop when it is deleted.
    int startTimer(Object* object, int frames, bool repeating);
    // -1 when the object has no such timer (a one-shot that fired is gone).
    int stopTimer(Object* object, int timerId);
    // Stops all of the object's timers; returns how many there were (0 for
    // a null object).
    int stopTimers(Object* object);
    // Per frame, after the step events: sends the events of the timers due
    // at this step. Timers started by the handlers wait for a later step.
    void deliverTimers(int stepCount);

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

    // The marked objects as an open-addressing set beside pendingDeletes, so
    // marking and asking cost the same with 1000 marked as with one. Slots
    // are only filled between deletion passes, then emptied all at once.
    static constexpr int MARK_SLOTS = 2048; // a power of two, over twice MAX_OBJECTS
    const Object* markSlots[MARK_SLOTS] = {};
    // The slot of each pendingDeletes entry, in the same order.
    int markSlotOf[MAX_OBJECTS] = {};
    // The slot holding the object, or the empty slot where it would go.
    int findMarkSlot(const Object* object) const;
    void clearMarks();
    Box boundary;
    Box view;
    bool gridCollisions = false;

    struct Timer {
        Object* object; // null once stopped; the slot is reused after a pass
        int id;
        int due;    // the step at which it fires next
        int period; // 0 for a one-shot
    };
    Timer timers[MAX_TIMERS];
    int timerCount = 0;
    int nextTimerId = 1;
    bool delivering = false;
    void compactTimers();
};

// Altitudes are drawn from 0 (back) to MAX_ALTITUDE (front).
inline constexpr int MAX_ALTITUDE = 4;

} // namespace tq
