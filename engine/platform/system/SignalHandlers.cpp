/*
 * Keeps a fixed stack of the signal actions it displaced. install() pushes one, restore() pops
 * them and puts back those whose handler is still in place, and previous() searches the same
 * array.
 */
#include "engine/platform/system/SignalHandlers.h"

#include <cstring>

namespace tq::platform {

bool SignalHandlers::install(int signal, void (*handler)(int), int flags, bool onlyOverDefault) {
    if (count >= CAPACITY || (onlyOverDefault && !isDefault(signal))) {
        return false;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    Kept& slot = kept[count];
    // The slot counts only once count is raised below, so a failed call leaves the stack
    // unchanged.
    if (sigaction(signal, &action, &slot.before) != 0) {
        return false;
    }
    slot.signal = signal;
    slot.handler = handler;
    ++count;
    return true;
}

void SignalHandlers::restore() {
    // Newest first, so that a signal installed twice ends as it began.
    while (count > 0) {
        const Kept& slot = kept[--count];
        if (isHandledBy(slot.signal, slot.handler)) {
            sigaction(slot.signal, &slot.before, nullptr);
        }
    }
}

const struct sigaction* SignalHandlers::previous(int signal) const {
    // Searched oldest first, so a signal installed twice yields the action from before the first
    // install.
    for (int i = 0; i < count; ++i) {
        if (kept[i].signal == signal) {
            return &kept[i].before;
        }
    }
    return nullptr;
}

bool SignalHandlers::isDefault(int signal) { return isHandledBy(signal, SIG_DFL); }

bool SignalHandlers::isHandledBy(int signal, void (*handler)(int)) {
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == handler;
}

} // namespace tq::platform
