/*
 * Joins a terminal session, a screen and a keyboard into one display: cells go in through
 * drawCell() and out with present(), while input comes out of pollInput() one event at a time.
 * Events wait in `pending`, which gatherInput() fills once per round and the caller then drains.
 * Drawing and polling do nothing unless `opened` is set. Resizes and continuation after a stop are
 * picked up by followTerminal(), both before input is read and before a frame is shown.
 */
#include "engine/platform/terminal/TerminalBackend.h"

#include "engine/core/LogManager.h"

namespace tq::platform {

TerminalBackend::TerminalBackend(int columns, int rows, int in, int out)
    : session(in, out), screen(columns, rows, out), keyboard(in, out), opened(false),
      polling(false) {}

TerminalBackend::~TerminalBackend() { close(); }

int TerminalBackend::open() {
    if (opened) {
        return 0;
    }
    // A failure leaves `opened` false, so close() has nothing to undo here and open() may be tried
    // again.
    if (session.open() != 0) {
        return -1;
    }
    opened = true;
    // The session must be open by now: the screen and the keyboard are started from what it found
    // out about the terminal.
    screen.start(session.takesUtf8());
    session.startMouse();
    screen.askSync(session.listsSync());
    keyboard.start(session.getResumeSequence());
    LogManager::getInstance().writeLog("TerminalBackend: Terminal '%s' of %d x %d.",
                                       session.getType().c_str(), screen.getTerminalColumns(),
                                       screen.getTerminalRows());
    return 0;
}

void TerminalBackend::close() {
    if (!opened) {
        return;
    }
    // Cleared first, so a second close(), such as the destructor's after an explicit one, returns
    // at once.
    opened = false;
    keyboard.stopWatch();
    // Whatever ncurses still holds goes out before the mouse is switched off.
    session.flush();
    keyboard.leave();
    session.close();
    screen.stop();
    // Events not yet polled are dropped, and a reopened terminal starts with a fresh round.
    pending.clear();
    polling = false;
}

bool TerminalBackend::isOpen() const { return opened; }

void TerminalBackend::drawCell(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background) {
    if (opened) {
        screen.drawCell(viewPosition, ch, foreground, background);
    }
}

void TerminalBackend::present() {
    if (!opened) {
        return;
    }
    followTerminal();
    screen.present();
}

void TerminalBackend::followTerminal() {
    if (TerminalSession::takeContinued()) {
        screen.redrawAfterStop();
    }
    if (TerminalSession::takeResize()) {
        screen.followSize();
    }
}

void TerminalBackend::setKeyRepeat(bool enabled) { keyboard.setKeyRepeat(enabled); }

bool TerminalBackend::hasKeyboardProtocol() const { return keyboard.hasProtocol(); }

FrameStats TerminalBackend::getFrameStats() const { return screen.getFrameStats(); }

TerminalColours::Depth TerminalBackend::getColourDepth() const { return screen.getColourDepth(); }

bool TerminalBackend::isTooSmall() const { return screen.isTooSmall(); }

// Unlike isTooSmall(), this is false once the terminal is closed.
bool TerminalBackend::isHolding() const { return opened && screen.isTooSmall(); }

int TerminalBackend::getOriginColumn() const { return screen.getOriginColumn(); }

int TerminalBackend::getOriginRow() const { return screen.getOriginRow(); }

int TerminalBackend::originFor(int terminalCells, int gridCells) {
    return TerminalScreen::originFor(terminalCells, gridCells);
}

int TerminalBackend::nearestCell(float position) { return TerminalScreen::nearestCell(position); }

char TerminalBackend::printableGlyph(char32_t ch) { return TerminalScreen::printableGlyph(ch); }

char32_t TerminalBackend::shownGlyph(char32_t ch, bool utf8, int cellWidth) {
    return TerminalScreen::shownGlyph(ch, utf8, cellWidth);
}

std::string TerminalBackend::sizeNotice(int neededColumns, int neededRows, int columns, int rows) {
    return TerminalScreen::sizeNotice(neededColumns, neededRows, columns, rows);
}

std::vector<std::string> TerminalBackend::wrapNotice(const std::string& text, int width) {
    return TerminalScreen::wrapNotice(text, width);
}

void TerminalBackend::queueOther(const TerminalInput& in) {
    InputEvent event;
    switch (in.kind) {
    case TerminalInput::Kind::KEY:
    case TerminalInput::Kind::TEXT: return; // the keyboard's
    case TerminalInput::Kind::MOUSE_MOVED:
    case TerminalInput::Kind::MOUSE_PRESSED:
        event.kind = in.kind == TerminalInput::Kind::MOUSE_MOVED ? InputEvent::Kind::MOUSE_MOVED
                                                                 : InputEvent::Kind::MOUSE_PRESSED;
        // With the grid's origin at column 10, a pointer in column 14 gives x = 4 and one in
        // column 7 gives x = -3: positions outside the grid are passed on, not clipped.
        event.button = in.button;
        // The cell's top-left corner, as the window reports a pointer there,
        // counted from the grid's corner wherever it is placed.
        event.position = Vector(static_cast<float>(in.column - screen.getOriginColumn()),
                                static_cast<float>(in.row - screen.getOriginRow()));
        break;
    case TerminalInput::Kind::INTERRUPT: event.kind = InputEvent::Kind::STOP_REQUESTED; break;
    case TerminalInput::Kind::FOCUS_LOST: event.kind = InputEvent::Kind::FOCUS_LOST; break;
    }
    pending.push_back(event);
}

void TerminalBackend::gatherInput() {
    // Last poll's keys come up first.
    keyboard.beginPoll(pending);
    // Input is polled before a frame is drawn: the new size applies at once.
    followTerminal();
    if (TerminalSession::takeStopSignal() != 0) {
        InputEvent event;
        event.kind = InputEvent::Kind::STOP_REQUESTED;
        pending.push_back(event);
    }
    // Sampled before the read, so only the change from present to gone asks for a stop; later
    // rounds add no further event.
    const bool wasGone = keyboard.isInputGone();
    const bool fresh = keyboard.read();
    screen.followSyncReply(keyboard.getUnread());
    keyboard.followProtocolReply();
    // Inputs keep their order of arrival; what the keyboard does not take goes to queueOther().
    for (const TerminalInput& in : keyboard.decode(fresh)) {
        if (!keyboard.queue(in, pending)) {
            queueOther(in);
        }
    }
    // Checked after decoding, so input that came with the end is queued ahead of the stop.
    if (keyboard.isInputGone() && !wasGone) {
        LogManager::getInstance().writeLog("TerminalBackend: The terminal closed its input.");
        InputEvent event;
        event.kind = InputEvent::Kind::STOP_REQUESTED;
        pending.push_back(event);
    }
}

// With two events gathered, three calls return true, true and false. Only the false ends the
// round, so a caller must drain the queue before new input is read.
bool TerminalBackend::pollInput(InputEvent& event) {
    event = InputEvent();
    if (!opened) {
        return false;
    }
    if (!polling) {
        polling = true;
        gatherInput();
    }
    if (pending.empty()) {
        polling = false;
        return false;
    }
    event = pending.front();
    pending.pop_front();
    return true;
}

// Points into the screen's own grid, so it must not outlive this backend.
const CellGrid* TerminalBackend::shownCells() const { return &screen.getCells(); }

} // namespace tq::platform
