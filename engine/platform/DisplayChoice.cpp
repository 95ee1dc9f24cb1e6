#include "engine/platform/DisplayChoice.h"

#include <unistd.h>

#include <cstring>

namespace tq::platform {

DisplayRequest parseDisplayRequest(const char* value, bool& valid) {
    valid = true;
    if (value == nullptr || value[0] == '\0') {
        return DisplayRequest::AUTOMATIC;
    }
    if (std::strcmp(value, "window") == 0) {
        return DisplayRequest::WINDOW;
    }
    if (std::strcmp(value, "terminal") == 0) {
        return DisplayRequest::TERMINAL;
    }
    valid = false;
    return DisplayRequest::AUTOMATIC;
}

DisplayKind chooseDisplay(DisplayRequest request, bool windowAvailable, bool terminalAvailable) {
    switch (request) {
    case DisplayRequest::WINDOW: return DisplayKind::WINDOW;
    case DisplayRequest::TERMINAL: return DisplayKind::TERMINAL;
    case DisplayRequest::AUTOMATIC: break;
    }
    if (!windowAvailable && terminalAvailable) {
        return DisplayKind::TERMINAL;
    }
    return DisplayKind::WINDOW;
}

bool standardStreamsAreTerminal() {
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

} // namespace tq::platform
