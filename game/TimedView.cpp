/*
 * Counts a view down by one per step event and marks it for deletion at zero.
 */
#include "game/TimedView.h"

#include "engine/core/Events.h"
#include "engine/world/WorldManager.h"

namespace tq {

TimedView::TimedView(int steps) : countdown(steps) {}

int TimedView::eventHandler(const Event* event) {
    if (event->getType() != STEP_EVENT) {
        return 0;
    }
    --countdown;
    // The starting count must be at least 1 to meet 0 here.
    if (countdown == 0) {
        WorldManager::getInstance().markForDelete(this);
    }
    return 1;
}

int TimedView::getCountdown() const { return countdown; }

} // namespace tq
