#include "engine/platform/BackendFactory.h"
#include "engine/platform/DisplayRegistry.h"
#include "engine/platform/terminal/TerminalBackend.h"

namespace tq::platform {

namespace {

// Curses needs both ends: keys from standard input, the screen on standard output.
bool terminalAvailable(std::shared_ptr<void>&) {
    return BackendFactory::standardStreamsAreTerminal();
}

std::unique_ptr<DisplayBackend> makeTerminal(const DisplaySettings& settings) {
    return std::make_unique<TerminalBackend>(settings.geometry.widthInCells,
                                             settings.geometry.heightInCells);
}

const DisplayEntry TERMINAL_DISPLAY{"terminal", terminalAvailable, makeTerminal};

} // namespace

const DisplayEntry* terminalDisplay() { return &TERMINAL_DISPLAY; }

} // namespace tq::platform
