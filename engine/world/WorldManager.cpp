#include "engine/world/WorldManager.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/world/Geometry.h"
#include "engine/world/Object.h"
#include "engine/world/ObjectListIterator.h"

namespace tq {

namespace {

bool insideBoundary(Vector p, const Box& boundary) {
    return p.x >= 0.0f && p.x <= boundary.horizontal && p.y >= 0.0f && p.y <= boundary.vertical;
}

// Logs the refusal of a null object by the named operation; true when null.
bool refusedNull(const Object* object, const char* operation) {
    if (object != nullptr) {
        return false;
    }
    LogManager::getInstance().writeLog("WorldManager: %s refused a null object.", operation);
    return true;
}

} // namespace

WorldManager::WorldManager() { setType("WorldManager"); }

WorldManager& WorldManager::getInstance() {
    static WorldManager instance;
    return instance;
}

int WorldManager::startUp() { return Manager::startUp(); }

void WorldManager::shutDown() {
    reportLeftOut();
    const ObjectList all = objects;
    ObjectListIterator it(&all);
    for (it.first(); !it.isDone(); it.next()) {
        delete it.currentObject();
    }
    // Whatever was only marked has just been deleted as a member of the world.
    clearMarks();
    pendingDeletes.clear();
    gridCollisions = false;
    timerCount = 0;
    Manager::shutDown();
}

int WorldManager::insertObject(Object* object) {
    if (refusedNull(object, "insertObject")) {
        return -1;
    }
    if (objects.insert(object) != 0) {
        // Its constructor has not set its type yet: the line is written at
        // the next update, when the type names the game's class.
        leftOut.insert(object);
        return -1;
    }
    LogManager::getInstance().writeLog(LogLevel::DETAIL, "WorldManager: Inserted object.");
    return 0;
}

int WorldManager::removeObject(Object* object) {
    if (refusedNull(object, "removeObject")) {
        return -1;
    }
    stopTimers(object);
    if (objects.remove(object) != 0) {
        leftOut.remove(object);
        return -1;
    }
    LogManager::getInstance().writeLog(LogLevel::DETAIL, "WorldManager: Removed object.");
    return 0;
}

ObjectList WorldManager::getAllObjects() const { return objects; }

ObjectList WorldManager::objectsOfType(std::string type) const {
    ObjectList result;
    ObjectListIterator it(&objects);
    for (it.first(); !it.isDone(); it.next()) {
        if (it.currentObject()->getType() == type) {
            result.insert(it.currentObject());
        }
    }
    return result;
}

ObjectList WorldManager::objectsAt(Vector cell) const {
    const float column = std::floor(cell.x + 0.5f);
    const float row = std::floor(cell.y + 0.5f);
    // Whether [start, start + size] covers the cell centred on `centre`:
    // shared length for a box with extent, else the point's own cell.
    const auto covers = [](float start, float size, float centre) {
        if (size <= 0.0f) {
            return std::floor(start + 0.5f) == centre;
        }
        return start < centre + 0.5f && centre - 0.5f < start + size;
    };
    ObjectList result;
    for (int i = 0; i < objects.getCount(); ++i) {
        Object* object = objects.at(i);
        const Box box = getWorldBox(object);
        if (covers(box.corner.x, box.horizontal, column) &&
            covers(box.corner.y, box.vertical, row)) {
            result.insert(object);
        }
    }
    return result;
}

int WorldManager::findMarkSlot(const Object* object) const {
    // Fibonacci hashing of the address; the low bits are alignment.
    const std::uint64_t key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    int slot = static_cast<int>(((key >> 4) * 0x9E3779B97F4A7C15ull) >> (64 - 11));
    static_assert(MARK_SLOTS == 1 << 11, "the shift above takes 11 bits");
    // At most half full, so an empty slot is always found.
    while (markSlots[slot] != nullptr && markSlots[slot] != object) {
        slot = (slot + 1) & (MARK_SLOTS - 1);
    }
    return slot;
}

void WorldManager::clearMarks() {
    for (int i = 0; i < pendingDeletes.getCount(); ++i) {
        markSlots[markSlotOf[i]] = nullptr;
    }
}

bool WorldManager::isMarkedForDelete(const Object* object) const {
    return object != nullptr && markSlots[findMarkSlot(object)] == object;
}

int WorldManager::markForDelete(Object* object) {
    if (refusedNull(object, "markForDelete")) {
        return -1;
    }
    const int slot = findMarkSlot(object);
    if (markSlots[slot] == object) {
        return 0;
    }
    if (pendingDeletes.insert(object) != 0) {
        return -1;
    }
    markSlots[slot] = object;
    markSlotOf[pendingDeletes.getCount() - 1] = slot;
    LogManager::getInstance().writeLog(LogLevel::DETAIL,
                                       "WorldManager: Marked object for deletion.");
    return 0;
}

ObjectList WorldManager::getCollisions(const Object* object, Vector where) const {
    ObjectList result;
    if (refusedNull(object, "getCollisions")) {
        return result;
    }
    const Box moved = getWorldBox(object, where);
    // The hottest loop of a frame: a plain index walk over the live list.
    for (int i = 0; i < objects.getCount(); ++i) {
        Object* other = objects.at(i);
        if (other == object || other->getSolidness() == INTANGIBLE) {
            continue;
        }
        const Box otherBox = getWorldBox(other);
        if (gridCollisions ? boxOverlapsBox(moved, otherBox) : boxIntersectsBox(moved, otherBox)) {
            result.insert(other);
            LogManager::getInstance().writeLog(LogLevel::DETAIL,
                                               "WorldManager: Found colliding object of type %s",
                                               other->getType().c_str());
        }
    }
    return result;
}

int WorldManager::moveObject(Object* object, Vector where) {
    if (refusedNull(object, "moveObject")) {
        return -1;
    }
    if (object->getSolidness() == BLOCKING || object->getSolidness() == PASSABLE) {
        const ObjectList hits = getCollisions(object, where);
        bool refused = false;
        ObjectListIterator it(&hits);
        for (it.first(); !it.isDone(); it.next()) {
            Object* other = it.currentObject();
            const EventCollision collision(object, other, where);
            object->eventHandler(&collision);
            other->eventHandler(&collision);
            // Handlers may change solidness, so decide only after both ran.
            if (object->getSolidness() == BLOCKING && other->getSolidness() == BLOCKING) {
                refused = true;
            }
        }
        if (refused) {
            LogManager::getInstance().writeLog(LogLevel::DETAIL,
                                               "WorldManager: Move cancelled for object %s",
                                               object->getType().c_str());
            return -1;
        }
    }
    const Vector old = object->getPosition();
    object->setPosition(where);
    if (insideBoundary(old, boundary) && !insideBoundary(where, boundary)) {
        const EventOut out;
        object->eventHandler(&out);
    }
    return 0;
}

void WorldManager::reportLeftOut() {
    for (int i = 0; i < leftOut.getCount(); ++i) {
        LogManager::getInstance().writeLog(
            "WorldManager: World full (%d objects), object of type %s left out.", MAX_OBJECTS,
            leftOut.at(i)->getType().c_str());
    }
    leftOut.clear();
}

int WorldManager::markAllForDelete() {
    int result = 0;
    for (int i = 0; i < objects.getCount(); ++i) {
        if (markForDelete(objects.at(i)) != 0) {
            result = -1;
        }
    }
    return result;
}

void WorldManager::update() {
    if (!leftOut.isEmpty()) {
        reportLeftOut();
    }
    // Index walk over the live list: objects created by handlers during the
    // pass are moved in the same pass.
    for (int i = 0; i < objects.getCount(); ++i) {
        Object* object = objects.at(i);
        const Vector velocity = object->getVelocity();
        const Vector position = object->getPosition();
        const Vector next(velocity.x + position.x, velocity.y + position.y);
        if (next != position) {
            moveObject(object, next);
        }
    }

    // Destructors may mark further objects; they are deleted in this pass too.
    for (int i = 0; i < pendingDeletes.getCount(); ++i) {
        Object* object = pendingDeletes.at(i);
        LogManager::getInstance().writeLog(LogLevel::DETAIL, "WorldManager: Deleted object.");
        delete object;
    }
    clearMarks();
    pendingDeletes.clear();
}

void WorldManager::draw() {
    for (int altitude = 0; altitude <= MAX_ALTITUDE; ++altitude) {
        for (int i = 0; i < objects.getCount(); ++i) {
            Object* object = objects.at(i);
            if (object->getAltitude() == altitude && boxIntersectsBox(getWorldBox(object), view)) {
                object->draw();
            }
        }
    }
}

int WorldManager::startTimer(Object* object, int frames, bool repeating) {
    if (refusedNull(object, "startTimer")) {
        return -1;
    }
    if (frames < 1) {
        LogManager::getInstance().writeLog("WorldManager: Timer of %d frames refused.", frames);
        return -1;
    }
    bool present = false;
    for (int i = 0; i < objects.getCount() && !present; ++i) {
        present = objects.at(i) == object;
    }
    if (!present) {
        LogManager::getInstance().writeLog("WorldManager: Timer refused, object not in the world.");
        return -1;
    }
    if (timerCount == MAX_TIMERS && !delivering) {
        compactTimers();
    }
    if (timerCount == MAX_TIMERS) {
        LogManager::getInstance().writeLog("WorldManager: Timer refused, %d timers running.",
                                           MAX_TIMERS);
        return -1;
    }
    const int id = nextTimerId++;
    timers[timerCount++] = Timer{object, id, GameManager::getInstance().getStepCount() + frames,
                                 repeating ? frames : 0};
    return id;
}

int WorldManager::stopTimer(Object* object, int timerId) {
    // A stopped slot holds null: a null object would find it.
    if (refusedNull(object, "stopTimer")) {
        return -1;
    }
    for (int i = 0; i < timerCount; ++i) {
        if (timers[i].object == object && timers[i].id == timerId) {
            timers[i].object = nullptr;
            return 0;
        }
    }
    return -1;
}

int WorldManager::stopTimers(Object* object) {
    if (refusedNull(object, "stopTimers")) {
        return 0;
    }
    int stopped = 0;
    for (int i = 0; i < timerCount; ++i) {
        if (timers[i].object == object) {
            timers[i].object = nullptr;
            ++stopped;
        }
    }
    return stopped;
}

void WorldManager::compactTimers() {
    int kept = 0;
    for (int i = 0; i < timerCount; ++i) {
        if (timers[i].object != nullptr) {
            timers[kept++] = timers[i];
        }
    }
    timerCount = kept;
}

void WorldManager::deliverTimers(int stepCount) {
    // Handlers may start or stop timers: stopped slots are only cleared, and
    // new ones are appended after the walk's end.
    delivering = true;
    const int count = timerCount;
    for (int i = 0; i < count; ++i) {
        Timer& timer = timers[i];
        if (timer.object == nullptr || timer.due > stepCount) {
            continue;
        }
        Object* object = timer.object;
        const int id = timer.id;
        if (timer.period > 0) {
            timer.due += timer.period;
        } else {
            timer.object = nullptr;
        }
        const EventTimer event(id, stepCount);
        object->eventHandler(&event);
    }
    delivering = false;
    compactTimers();
}

void WorldManager::setGridCollisions(bool on) { gridCollisions = on; }
bool WorldManager::getGridCollisions() const { return gridCollisions; }

void WorldManager::setBoundary(Box newBoundary) { boundary = newBoundary; }
Box WorldManager::getBoundary() const { return boundary; }
void WorldManager::setView(Box newView) { view = newView; }
Box WorldManager::getView() const { return view; }

} // namespace tq
