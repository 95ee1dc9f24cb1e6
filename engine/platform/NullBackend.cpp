#include "engine/platform/NullBackend.h"

#include "engine/types/Utf8.h"

namespace tq::platform {

NullBackend::NullBackend() : NullBackend(78, 24) { following = true; }

NullBackend::NullBackend(int columns, int rows)
    : grid(columns, rows), following(false), opened(false), keyRepeat(true), presents(0) {}

void NullBackend::followGrid(int columns, int rows) {
    if (!following || (columns == grid.getColumns() && rows == grid.getRows())) {
        return;
    }
    grid.resize(columns, rows);
}

int NullBackend::open() {
    opened = true;
    grid.clear();
    return 0;
}

void NullBackend::close() { opened = false; }

bool NullBackend::isOpen() const { return opened; }

void NullBackend::drawCell(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background) {
    if (opened) {
        grid.draw(viewPosition, ch, foreground, background);
    }
}

void NullBackend::present() {
    if (!opened) {
        return;
    }
    grid.present();
    ++presents;
}

bool NullBackend::pollInput(InputEvent& event) {
    event = InputEvent();
    if (!opened || script.empty() || script.begin()->first > presents) {
        return false;
    }
    event = script.begin()->second;
    script.erase(script.begin());
    return true;
}

void NullBackend::setKeyRepeat(bool enabled) { keyRepeat = enabled; }
bool NullBackend::getKeyRepeat() const { return keyRepeat; }
FrameStats NullBackend::getFrameStats() const { return grid.getFrameStats(); }

int NullBackend::getColumns() const { return grid.getColumns(); }
int NullBackend::getRows() const { return grid.getRows(); }
long long NullBackend::getPresentCount() const { return presents; }

namespace {

NullBackend::Cell fromGrid(const CellGrid::Cell& cell) {
    return NullBackend::Cell(cell.ch, cell.foreground, cell.background);
}

} // namespace

std::string NullBackend::rowOf(bool shownFrame, int row) const {
    if (row < 0 || row >= grid.getRows()) {
        return "";
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(grid.getColumns()));
    for (int column = 0; column < grid.getColumns(); ++column) {
        appendUtf8((shownFrame ? grid.shownAt(column, row) : grid.drawnAt(column, row)).ch, text);
    }
    return text;
}

NullBackend::Cell NullBackend::getShownCell(int column, int row) const {
    return fromGrid(grid.shownAt(column, row));
}

NullBackend::Cell NullBackend::getDrawnCell(int column, int row) const {
    return fromGrid(grid.drawnAt(column, row));
}

std::string NullBackend::getShownRow(int row) const { return rowOf(true, row); }
std::string NullBackend::getDrawnRow(int row) const { return rowOf(false, row); }

std::string NullBackend::getShownText() const {
    std::string text;
    for (int row = 0; row < grid.getRows(); ++row) {
        text += rowOf(true, row);
        text += '\n';
    }
    return text;
}

void NullBackend::queueInput(const InputEvent& event) { queueInputAt(presents, event); }

void NullBackend::queueInputAt(long long presentCount, const InputEvent& event) {
    // Equal keys go after those already there, so events keep their order.
    script.emplace(presentCount, event);
}

std::size_t NullBackend::getPendingInputCount() const { return script.size(); }

InputEvent NullBackend::keyPressed(KeyboardKey key) {
    InputEvent event;
    event.kind = InputEvent::Kind::KEY_PRESSED;
    event.key = key;
    return event;
}

InputEvent NullBackend::keyReleased(KeyboardKey key) {
    InputEvent event;
    event.kind = InputEvent::Kind::KEY_RELEASED;
    event.key = key;
    return event;
}

InputEvent NullBackend::mouseMoved(Vector position) {
    InputEvent event;
    event.kind = InputEvent::Kind::MOUSE_MOVED;
    event.position = position;
    return event;
}

InputEvent NullBackend::mousePressed(Vector position, MouseButton button) {
    InputEvent event;
    event.kind = InputEvent::Kind::MOUSE_PRESSED;
    event.button = button;
    event.position = position;
    return event;
}

InputEvent NullBackend::textEntered(char32_t character) {
    InputEvent event;
    event.kind = InputEvent::Kind::TEXT_ENTERED;
    event.character = character;
    return event;
}

const CellGrid* NullBackend::shownCells() const { return &grid; }

} // namespace tq::platform
