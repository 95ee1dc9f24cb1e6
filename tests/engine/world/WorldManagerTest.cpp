/*
 * Drives the world manager through moves, collisions, deletion, drawing, queries and refused
 * input. Probes enter the world when built and record what happens to them in a shared journal,
 * which shows the order between objects, and in an event list of their own. Their hooks let a test
 * change the world from inside an event or a destructor, while the manager is still walking its
 * lists. Deletion has two phases: marking only notes an object, and the next update destroys it,
 * so a marked probe stays usable until then.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/LogManager.h"
#include "engine/world/ObjectListIterator.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Probe.h"

namespace tq::test {
namespace {

class WorldManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The journal outlives a single test, so it is emptied before the first probe is made.
        Probe::journal().clear();
    }
    WorldManager& world = WorldManager::getInstance();
};

const char* solidName(Solidness s) {
    return s == BLOCKING ? "BLOCKING" : s == PASSABLE ? "PASSABLE" : "INTANGIBLE";
}

TEST_F(WorldManagerTest, CollisionMatrix) {
    // Events says whether both objects are told of the collision, moved whether the mover ends up
    // at its target. In the table only blocking onto blocking refuses the move, and an intangible
    // object on either side means no events.
    struct Case {
        Solidness mover;
        Solidness other;
        bool events;
        bool moved;
    };
    const Case cases[] = {
        {BLOCKING, BLOCKING, true, false},     {BLOCKING, PASSABLE, true, true},
        {PASSABLE, BLOCKING, true, true},      {PASSABLE, PASSABLE, true, true},
        {BLOCKING, INTANGIBLE, false, true},   {INTANGIBLE, BLOCKING, false, true},
        {INTANGIBLE, INTANGIBLE, false, true}, {PASSABLE, INTANGIBLE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(solidName(c.mover)) + " onto " + solidName(c.other));
        auto* mover = new Probe("mover", Vector(1, 1), c.mover);
        auto* other = new Probe("other", Vector(5, 1), c.other);
        Probe::journal().clear();
        // The log keeps growing from case to case, so what is compared is the increase, not the
        // total.
        const int cancelledBefore = countLog("WorldManager: Move cancelled for object Object");

        const int result = world.moveObject(mover, Vector(5, 1));

        EXPECT_EQ(result, c.moved ? 0 : -1);
        EXPECT_EQ(mover->getPosition(), c.moved ? Vector(5, 1) : Vector(1, 1));
        if (c.events) {
            // Mover first, then the object it touched; both see the mover as object 1.
            EXPECT_EQ(Probe::journal(),
                      (std::vector<std::string>{"mover:tq::collision", "other:tq::collision"}));
            EXPECT_EQ(mover->movers, std::vector<Object*>{mover});
            EXPECT_EQ(other->movers, std::vector<Object*>{mover});
        } else {
            EXPECT_TRUE(Probe::journal().empty());
        }
        EXPECT_EQ(countLog("WorldManager: Move cancelled for object Object") - cancelledBefore,
                  c.moved ? 0 : 1);
        // Restarting the world deletes this case's two probes. Left in place, they would be hit by
        // the next mover at (5, 1).
        world.shutDown();
        world.startUp();
    }
}

TEST_F(WorldManagerTest, RefusedMoveStillDeliversEveryCollision) {
    auto* mover = new Probe("mover", Vector(1, 1));
    new Probe("wall", Vector(5, 1));
    // Half a cell beyond the target its box still overlaps the mover's, so one move meets two
    // objects. The wall alone causes the refusal, but the ghost, later in list order, must get its
    // event all the same.
    new Probe("ghost", Vector(5.5f, 1), PASSABLE);
    EXPECT_EQ(world.moveObject(mover, Vector(5, 1)), -1);
    EXPECT_EQ(Probe::journal(),
              (std::vector<std::string>{"mover:tq::collision", "wall:tq::collision",
                                        "mover:tq::collision", "ghost:tq::collision"}));
    EXPECT_EQ(countLog("WorldManager: Found colliding object of type Object"), 2);
}

TEST_F(WorldManagerTest, HandlersDecideTheOutcomeBeforeTheMoveIsRefused) {
    auto* mover = new Probe("mover", Vector(1, 1));
    auto* wall = new Probe("wall", Vector(5, 1));
    // The wall turns passable while handling its own collision. The move can succeed only if
    // solidness is judged after the events were delivered.
    wall->onEvent = [wall](const Event*) { wall->setSolidness(PASSABLE); };
    EXPECT_EQ(world.moveObject(mover, Vector(5, 1)), 0);
}

TEST_F(WorldManagerTest, OutEventOnlyWhenCrossingFromInsideToOutside) {
    auto* p = new Probe("p", Vector(78, 10), INTANGIBLE);
    struct Step {
        Vector to;
        int outEvents;
    };
    // 78 is still inside a 78-wide world; leaving sends one event, nothing after.
    const Step steps[] = {{Vector(78.5f, 10), 1}, {Vector(90, 10), 0}, {Vector(70, 10), 0},
                          {Vector(70, -0.5f), 1}, {Vector(-5, -5), 0}, {Vector(0, 0), 0}};
    // Each step starts where the one before ended. After (78.5, 10) the probe is outside, so (90,
    // 10) sends nothing; coming back to (70, 10) is silent too, but makes the next exit count
    // again.
    for (const Step& s : steps) {
        p->events.clear();
        world.moveObject(p, s.to);
        EXPECT_EQ(std::count(p->events.begin(), p->events.end(), OUT_EVENT), s.outEvents)
            << s.to.x << "," << s.to.y;
    }
}

TEST_F(WorldManagerTest, UpdateMovesOnlyObjectsWhoseVelocityChangesThePosition) {
    auto* still = new Probe("still", Vector(10, 10), PASSABLE);
    auto* mover = new Probe("mover", Vector(9, 10), PASSABLE);
    // One step takes the mover from x = 9 to x = 10, onto the still object; both are passable, so
    // the move goes through.
    mover->setVelocity(Vector(1, 0));
    world.update();
    EXPECT_EQ(mover->getPosition(), Vector(10, 10));
    // The still object is touched, but never moved itself.
    EXPECT_EQ(still->events, std::vector<std::string>{COLLISION_EVENT});
    EXPECT_EQ(mover->events, std::vector<std::string>{COLLISION_EVENT});
}

TEST_F(WorldManagerTest, ObjectsCreatedByHandlersDuringTheMovementPassMoveInThatPass) {
    auto* spawner = new Probe("spawner", Vector(10, 10), PASSABLE);
    new Probe("target", Vector(11, 10), PASSABLE);
    spawner->setVelocity(Vector(1, 0));
    Probe* child = nullptr;
    spawner->onEvent = [&child](const Event*) {
        // Keeps it to one child however many events the spawner receives.
        if (child == nullptr) {
            child = new Probe("child", Vector(30, 5), INTANGIBLE);
            child->setVelocity(Vector(0, 2));
        }
    };
    world.update();
    ASSERT_NE(child, nullptr);
    // From (30, 5) with velocity (0, 2), y = 7 means exactly one step, taken in the update that
    // created the child. The movement pass therefore has to reach entries appended while it runs.
    EXPECT_EQ(child->getPosition(), Vector(30, 7));
}

TEST_F(WorldManagerTest, MarkedObjectsAreDeletedOnceBeforeTheirRemoval) {
    auto* a = new Probe("a");
    world.markForDelete(a);
    // A repeated mark must not add a second entry, or the probe would be destroyed twice.
    world.markForDelete(a);
    EXPECT_EQ(countLog("WorldManager: Marked object for deletion."), 1);
    world.update();
    EXPECT_EQ(world.getAllObjects().getCount(), 0);
    EXPECT_EQ(countLog("WorldManager: Deleted object."), 1);
    const int deleted = findLog("WorldManager: Deleted object.");
    // The search starts at the deletion line, and the removal line has to be the very next one.
    EXPECT_EQ(findLog("WorldManager: Removed object.", deleted), deleted + 1);
    EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "a:destroyed"), 1);
}

TEST_F(WorldManagerTest, ObjectsMarkedByDestructorsAreDeletedInTheSamePass) {
    auto* first = new Probe("first");
    auto* second = new Probe("second");
    // Runs while update is deleting the first probe, so the marks grow during the pass. The new
    // one has to be handled now, not left for the next update.
    first->onDestroy = [this, second] { world.markForDelete(second); };
    world.markForDelete(first);
    world.update();
    EXPECT_TRUE(world.getAllObjects().isEmpty());
    EXPECT_EQ(countLog("WorldManager: Deleted object."), 2);
}

TEST_F(WorldManagerTest, DrawsByAltitudeInListOrderInsideTheView) {
    world.setView(Box(Vector(0, 0), 20, 10));
    struct Placed {
        const char* name;
        int altitude;
        Vector where;
    };
    // The list order differs from the drawing order on purpose. Drawing goes by altitude from 0 to
    // 4, and list order decides only within one altitude, as with mid1 before mid2. The probes at
    // altitudes -1 and 5 are not drawn although they lie inside the view.
    const Placed placed[] = {
        {"top", 4, Vector(5, 5)},       {"back", 0, Vector(5, 5)},
        {"mid1", 2, Vector(5, 5)},      {"mid2", 2, Vector(6, 5)},
        {"edge", 1, Vector(20.5f, 5)}, // box touches the view edge
        {"outside", 1, Vector(30, 5)},  {"too-high", 5, Vector(5, 5)},
        {"negative", -1, Vector(5, 5)},
    };
    for (const Placed& p : placed) {
        (new Probe(p.name, p.where, INTANGIBLE))->setAltitude(p.altitude);
    }
    world.draw();
    EXPECT_EQ(Probe::journal(), (std::vector<std::string>{"back:draw", "edge:draw", "mid1:draw",
                                                          "mid2:draw", "top:draw"}));
}

TEST_F(WorldManagerTest, QueriesReturnLiveObjectsInOrder) {
    auto* a = new Probe("a");
    auto* b = new Probe("b");
    auto* c = new Probe("c");
    // The three types differ only in case or a trailing space, so b alone is found only if the
    // comparison is exact.
    b->setType("Fish");
    c->setType("Fish ");
    a->setType("fish");
    const ObjectList fish = world.objectsOfType("Fish");
    ASSERT_EQ(fish.getCount(), 1);
    EXPECT_EQ(fish.at(0), b);
    EXPECT_EQ(world.getAllObjects().getCount(), 3);
}

TEST_F(WorldManagerTest, FullWorldLeavesNewObjectsOutside) {
    std::vector<Probe*> objects;
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        objects.push_back(new Probe("o", Vector(), INTANGIBLE));
    }
    const int inserted = countLog("WorldManager: Inserted object.");
    auto* outsider = new Probe("outsider");
    // The type is set after the constructor has already failed to enter the world. A report made
    // at that moment could not name it, which is why the line is expected only after an update.
    outsider->setType("Outsider"); // as a derived constructor would
    auto* gone = new Probe("gone");
    gone->setType("Gone");
    EXPECT_EQ(countLog("WorldManager: Inserted object."), inserted);
    EXPECT_EQ(world.getAllObjects().getCount(), MAX_OBJECTS);
    const int removed = countLog("WorldManager: Removed object.");
    delete gone; // never in the world: the world cannot delete it
    EXPECT_EQ(countLog("WorldManager: Removed object."), removed);

    // The next update names the type of what was left out, once; an object
    // already gone is not reported.
    world.update();
    world.update();
    EXPECT_EQ(
        countLog("WorldManager: World full (1000 objects), object of type Outsider left out."), 1);
    EXPECT_EQ(countLog("WorldManager: World full (1000 objects), object of type Gone left out."),
              0);
    // The world does not hold this object and will not delete it, so the test has to.
    delete outsider;
}

TEST_F(WorldManagerTest, MarkAllForDeleteSparesObjectsCreatedAfterwards) {
    new Probe("a");
    auto* b = new Probe("b");
    world.markForDelete(b); // already marked: deleted once all the same
    Probe* late = nullptr;
    auto* marker = new Probe("marker");
    marker->onEvent = [&](const Event*) {
        // This marks the marker itself while its handler is running. Nothing is destroyed before
        // update, so the handler can carry on and create the next object, which comes too late to
        // be marked.
        world.markAllForDelete();
        late = new Probe("late"); // the next scene's first object
    };
    const EventStep step(1);
    // Handing the event over directly runs the handler once, outside any pass of the world.
    marker->eventHandler(&step);
    world.update();
    const std::vector<std::string>& j = Probe::journal();
    for (const char* name : {"a", "b", "marker"}) {
        EXPECT_EQ(std::count(j.begin(), j.end(), std::string(name) + ":destroyed"), 1) << name;
    }
    EXPECT_EQ(std::count(j.begin(), j.end(), "late:destroyed"), 0);
    ASSERT_EQ(world.getAllObjects().getCount(), 1);
    EXPECT_EQ(world.getAllObjects().at(0), late);
}

// A full list of marks: each answered at once, deleted in marking order, a
// mark past the list's end refused, and nothing marked after the pass.
TEST_F(WorldManagerTest, MarksAreKnownUntilTheDeletionPassAndKeepTheirOrder) {
    std::vector<Probe*> objects;
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        // The name is the index, so the journal spells out the order of destruction.
        objects.push_back(new Probe(std::to_string(i), Vector(), INTANGIBLE));
    }
    Probe outsider("outsider"); // the world is full: never in it
    // Backwards, so marking order differs from the world's order.
    for (int i = MAX_OBJECTS - 1; i >= 0; --i) {
        EXPECT_FALSE(world.isMarkedForDelete(objects[i]));
        ASSERT_EQ(world.markForDelete(objects[i]), 0);
        ASSERT_TRUE(world.isMarkedForDelete(objects[i]));
    }
    // The marks are full by now, but repeating one needs no new place and still succeeds.
    EXPECT_EQ(world.markForDelete(objects[7]), 0); // already marked
    EXPECT_EQ(countLog("WorldManager: Marked object for deletion."), MAX_OBJECTS);
    // This probe lives on the stack, so accepting the mark would make the next update delete
    // memory that did not come from new.
    EXPECT_EQ(world.markForDelete(&outsider), -1);
    EXPECT_FALSE(world.isMarkedForDelete(&outsider));
    EXPECT_FALSE(world.isMarkedForDelete(nullptr));

    Probe::journal().clear();
    world.update();
    ASSERT_EQ(Probe::journal().size(), static_cast<std::size_t>(MAX_OBJECTS));
    EXPECT_EQ(Probe::journal().front(), std::to_string(MAX_OBJECTS - 1) + ":destroyed");
    EXPECT_EQ(Probe::journal().back(), "0:destroyed");
    EXPECT_TRUE(world.getAllObjects().isEmpty());

    // Objects outside the world are marked and deleted like the others.
    auto* stray = new Probe("stray");
    // Takes the probe out of the world without destroying it; the pointer stays valid, and a mark
    // is still needed to delete it.
    world.removeObject(stray);
    EXPECT_EQ(world.markForDelete(stray), 0);
    EXPECT_TRUE(world.isMarkedForDelete(stray));
    world.update();
    EXPECT_EQ(Probe::journal().back(), "stray:destroyed");
    EXPECT_FALSE(world.isMarkedForDelete(&outsider));
}

// Every operation that takes an object refuses a null one with a line and
// leaves the world as it was.
TEST_F(WorldManagerTest, NullObjectsAreRefusedWithALogLine) {
    auto* bystander = new Probe("bystander", Vector(3, 3));
    // This id is later passed to stopTimer together with a null object. The timer belongs to the
    // bystander and must keep running.
    const int timer = bystander->startTimer(5);
    struct Case {
        const char* operation;
        std::function<int()> call;
        // This is -1 where the call returns a status. The refused getCollisions gives an empty
        // list, counted as 0, and stopTimers also gives 0.
        int refusal;
    };
    const Case cases[] = {
        {"insertObject", [&] { return world.insertObject(nullptr); }, -1},
        {"removeObject", [&] { return world.removeObject(nullptr); }, -1},
        {"markForDelete", [&] { return world.markForDelete(nullptr); }, -1},
        {"moveObject", [&] { return world.moveObject(nullptr, Vector(3, 3)); }, -1},
        {"getCollisions", [&] { return world.getCollisions(nullptr, Vector(3, 3)).getCount(); }, 0},
        {"startTimer", [&] { return world.startTimer(nullptr, 1, false); }, -1},
        {"stopTimer", [&] { return world.stopTimer(nullptr, timer); }, -1},
        {"stopTimers", [&] { return world.stopTimers(nullptr); }, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.operation);
        EXPECT_EQ(k.call(), k.refusal);
        // The line names the operation that was called, so passing the null on to another
        // operation and letting that one refuse would not satisfy this check.
        EXPECT_EQ(countLog(std::string("WorldManager: ") + k.operation + " refused a null object."),
                  1);
    }
    EXPECT_EQ(world.getAllObjects().getCount(), 1);
    EXPECT_EQ(bystander->getPosition(), Vector(3, 3));
    EXPECT_TRUE(bystander->events.empty());
    EXPECT_EQ(world.stopTimer(bystander, timer), 0); // still running
    // An iterator without a list acts like one on an empty list: it is done at once, and reading
    // from it throws.
    ObjectListIterator nothing(nullptr);
    EXPECT_TRUE(nothing.isDone());
    EXPECT_THROW(nothing.currentObject(), std::out_of_range);
    EXPECT_EQ(countLog("ObjectListIterator: No list to walk."), 1);
    // A null that had slipped in among the marks would show up here as a deletion.
    world.update();
    EXPECT_EQ(countLog("WorldManager: Deleted object."), 0);
}

TEST_F(WorldManagerTest, ShutDownDeletesEveryObjectExactlyOnce) {
    auto* a = new Probe("a");
    new Probe("b");
    world.markForDelete(a); // marked but not yet deleted
    // At this point a is both in the world and among the marks, so shutDown meets it twice but may
    // destroy it only once.
    world.shutDown();
    EXPECT_TRUE(world.getAllObjects().isEmpty());
    EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "a:destroyed"), 1);
    EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "b:destroyed"), 1);
    // A restarted world must not find a stale mark from before.
    world.startUp();
    // The mark referred to an object that is already destroyed; had it survived the restart, this
    // update would act on it.
    world.update();
    EXPECT_EQ(countLog("WorldManager: Deleted object."), 0);
}

} // namespace
} // namespace tq::test
