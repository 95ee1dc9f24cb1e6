#pragma once

#include "engine/world/Object.h"

namespace tq {

class Event;

// An on-screen message that takes itself off after a number of steps.
class TimedView : public Object {
public:
    explicit TimedView(int steps);

    // Counts down on step events (1) and deletes the view when it reaches 0;
    // 0 for every other event.
    int eventHandler(const Event* event) override;

    // The steps left.
    int getCountdown() const;

private:
    int countdown;
};

} // namespace tq
