#include "engine/platform/NullBackend.h"

#include <cmath>

namespace tq::platform {

NullBackend::NullBackend() : NullBackend(78, 24) { following = true; }

NullBackend::NullBackend(int gridColumns, int gridRows)
    : columns(gridColumns > 0 ? gridColumns : 0), rows(gridRows > 0 ? gridRows : 0),
      following(false), opened(false), keyRepeat(true), presents(0),
      drawn(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)), shown(drawn) {}

void NullBackend::followGrid(int gridColumns, int gridRows) {
    if (!following || (gridColumns == columns && gridRows == rows)) {
        return;
    }
    columns = gridColumns > 0 ? gridColumns : 0;
    rows = gridRows > 0 ? gridRows : 0;
    drawn.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Cell());
    shown = drawn;
}

int NullBackend::open() {
    opened = true;
    drawn.assign(drawn.size(), Cell());
    shown.assign(shown.size(), Cell());
    return 0;
}

void NullBackend::close() { opened = false; }

bool NullBackend::isOpen() const { return opened; }

int NullBackend::cellIndex(Vector viewPosition) const {
    // Compared as floats first: NaN and huge positions never reach an int.
    const float x = std::floor(viewPosition.x + 0.5f);
    const float y = std::floor(viewPosition.y + 0.5f);
    if (!(x >= 0.0f && x < static_cast<float>(columns) && y >= 0.0f &&
          y < static_cast<float>(rows))) {
        return -1;
    }
    return static_cast<int>(y) * columns + static_cast<int>(x);
}

void NullBackend::drawCell(Vector viewPosition, char ch, Rgb foreground, Rgb background) {
    if (!opened) {
        return;
    }
    const int index = cellIndex(viewPosition);
    if (index >= 0) {
        drawn[static_cast<std::size_t>(index)] = Cell(ch, foreground, background);
    }
}

void NullBackend::present() {
    if (!opened) {
        return;
    }
    std::size_t changed = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        changed += drawn[i] != shown[i] ? 1 : 0;
    }
    const double share =
        drawn.empty() ? 0.0 : static_cast<double>(changed) / static_cast<double>(drawn.size());
    ++stats.frames;
    stats.lastShare = share;
    stats.shareSum += share;
    shown.swap(drawn);
    drawn.assign(drawn.size(), Cell());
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
FrameStats NullBackend::getFrameStats() const { return stats; }

int NullBackend::getColumns() const { return columns; }
int NullBackend::getRows() const { return rows; }
long long NullBackend::getPresentCount() const { return presents; }

NullBackend::Cell NullBackend::cellIn(const std::vector<Cell>& frame, int column, int row) const {
    if (column < 0 || column >= columns || row < 0 || row >= rows) {
        return Cell();
    }
    return frame[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
}

std::string NullBackend::rowIn(const std::vector<Cell>& frame, int row) const {
    if (row < 0 || row >= rows) {
        return "";
    }
    std::string text(static_cast<std::size_t>(columns), ' ');
    for (int column = 0; column < columns; ++column) {
        text[static_cast<std::size_t>(column)] = cellIn(frame, column, row).ch;
    }
    return text;
}

NullBackend::Cell NullBackend::getShownCell(int column, int row) const {
    return cellIn(shown, column, row);
}

NullBackend::Cell NullBackend::getDrawnCell(int column, int row) const {
    return cellIn(drawn, column, row);
}

std::string NullBackend::getShownRow(int row) const { return rowIn(shown, row); }
std::string NullBackend::getDrawnRow(int row) const { return rowIn(drawn, row); }

std::string NullBackend::getShownText() const {
    std::string text;
    for (int row = 0; row < rows; ++row) {
        text += rowIn(shown, row);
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

} // namespace tq::platform
