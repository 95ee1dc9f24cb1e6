#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/world/Object.h"

namespace tq::test {

// A test object that records every event and draw into one shared journal
// ("<name>:<event type>" or "<name>:draw") and can run a hook on events.
class Probe : public Object {
public:
    explicit Probe(std::string name, Vector where = Vector(), Solidness solid = BLOCKING,
                   Box box = Box(Vector(-0.5f, -0.5f), 1.0f, 1.0f))
        : name(std::move(name)) {
        setPosition(where);
        setSolidness(solid);
        setBox(box);
    }
    ~Probe() override {
        journal().push_back(name + ":destroyed");
        if (onDestroy) {
            onDestroy();
        }
    }

    int eventHandler(const Event* event) override {
        journal().push_back(name + ":" + event->getType());
        events.push_back(event->getType());
        if (event->getType() == COLLISION_EVENT) {
            const auto* collision = static_cast<const EventCollision*>(event);
            movers.push_back(collision->getObject1());
        }
        if (onEvent) {
            onEvent(event);
        }
        return 0;
    }

    int draw() override {
        journal().push_back(name + ":draw");
        return 0;
    }

    static std::vector<std::string>& journal() {
        static std::vector<std::string> entries;
        return entries;
    }

    std::string name;
    std::vector<std::string> events;
    std::vector<Object*> movers;
    std::function<void(const Event*)> onEvent;
    std::function<void()> onDestroy;
};

} // namespace tq::test
