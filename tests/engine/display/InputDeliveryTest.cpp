/*
 * Checks which objects receive a keyboard or mouse event, in what order, and what the input
 * manager then reports about held keys. Events are passed straight to InputManager::deliver(), so
 * no window is needed; the handlers record what they see, in a shared list or in a member of their
 * own. Held keys are tracked from the delivered events themselves.
 */
#include <vector>

#include "engine/core/Events.h"
#include "engine/display/InputManager.h"
#include "engine/world/Object.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

// Shared by all Spawners and kept from one test to the next, so it is cleared before each delivery
// that is checked.
std::vector<int> handledBy;

// Records who handled each event; the first one it sees makes a new object
// and marks itself for deletion.
class Spawner : public Object {
public:
    int eventHandler(const Event*) override {
        handledBy.push_back(getId());
        if (!spawned) {
            spawned = true;
            child = new Spawner();
            // Without this the child would spawn and mark itself on its first event, and the next
            // round would list more objects than the test expects.
            child->spawned = true;
            // Marking only schedules the deletion, so the test can still read this object's id and
            // child after the delivery.
            WorldManager::getInstance().markForDelete(this);
        }
        return 0;
    }
    bool spawned = false;
    Spawner* child = nullptr;
};

using InputDeliveryTest = EngineTest;

TEST_F(InputDeliveryTest, EachEventGoesToAFreshSnapshotInCreationOrder) {
    handledBy.clear();
    auto* first = new Spawner();
    auto* second = new Spawner();
    // Keeps the second object from spawning, which leaves one new object to account for.
    second->spawned = true;
    EventKeyboard key;
    InputManager::deliver(&key);
    // The object made during the first event is not in that event's snapshot.
    ASSERT_NE(first->child, nullptr);
    EXPECT_EQ(handledBy, (std::vector<int>{first->getId(), second->getId()}));
    handledBy.clear();
    EventMouse mouse;
    InputManager::deliver(&mouse);
    // It gets the next one; the marked object still does until the frame ends.
    EXPECT_EQ(handledBy,
              (std::vector<int>{first->getId(), second->getId(), first->child->getId()}));
}

TEST_F(InputDeliveryTest, InputWithoutAWindowDeliversNothing) {
    handledBy.clear();
    // Not kept in a variable: creating it is enough to make it a receiver, so an empty list means
    // that nothing was sent.
    new Spawner();
    InputManager::getInstance().getInput();
    EXPECT_TRUE(handledBy.empty());
    EXPECT_EQ(InputManager::getInstance().startUp(), -1);
    EXPECT_EQ(countLog("InputManager started"), 0);
}

EventKeyboard keyEvent(KeyboardKey key, KeyboardAction action) {
    EventKeyboard event;
    event.setKey(key);
    event.setKeyboardAction(action);
    return event;
}

TEST_F(InputDeliveryTest, HeldKeysFollowTheDeliveredPressesAndReleases) {
    InputManager& input = InputManager::getInstance();
    // Handlers already see the new state of the key they are told about.
    struct Watcher : Object {
        int eventHandler(const Event*) override {
            sawLeftDown = InputManager::getInstance().isKeyDown(KeyboardKey::LEFT);
            return 0;
        }
        bool sawLeftDown = false;
    };
    auto* watcher = new Watcher();
    const EventKeyboard pressLeft = keyEvent(KeyboardKey::LEFT, KeyboardAction::PRESSED);
    const EventKeyboard pressZ = keyEvent(KeyboardKey::Z, KeyboardAction::PRESSED);
    const EventKeyboard releaseLeft = keyEvent(KeyboardKey::LEFT, KeyboardAction::RELEASED);
    // Pressing a key with no known identity must neither count as held nor disturb the keys that
    // are.
    const EventKeyboard unknown = keyEvent(KeyboardKey::UNDEFINED, KeyboardAction::PRESSED);

    InputManager::deliver(&pressLeft);
    EXPECT_TRUE(watcher->sawLeftDown);
    InputManager::deliver(&pressZ);
    InputManager::deliver(&unknown);
    EXPECT_TRUE(input.isKeyDown(KeyboardKey::LEFT));
    EXPECT_TRUE(input.isKeyDown(KeyboardKey::Z));
    EXPECT_FALSE(input.isKeyDown(KeyboardKey::RIGHT));
    EXPECT_FALSE(input.isKeyDown(KeyboardKey::UNDEFINED));
    // A value far beyond the enumerators must simply read as not held.
    EXPECT_FALSE(input.isKeyDown(static_cast<KeyboardKey>(10000)));

    InputManager::deliver(&releaseLeft);
    EXPECT_FALSE(watcher->sawLeftDown);
    EXPECT_FALSE(input.isKeyDown(KeyboardKey::LEFT));
    EXPECT_TRUE(input.isKeyDown(KeyboardKey::Z));
    // Z was never released by an event, so only this call can clear it.
    input.releaseAllKeys();
    EXPECT_FALSE(input.isKeyDown(KeyboardKey::Z));
}

} // namespace
} // namespace tq::test
