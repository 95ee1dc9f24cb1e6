#include "engine/display/Frame.h"

#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/types/Utf8.h"

namespace tq {

Frame::Frame() : width(0), height(0) {}

Frame::Frame(int newWidth, int newHeight, std::string newText)
    : width(newWidth), height(newHeight), text(std::move(newText)), cells(decodeUtf8Lenient(text)) {
}

int Frame::getWidth() const { return width; }
int Frame::getHeight() const { return height; }
const std::string& Frame::getText() const { return text; }
const std::u32string& Frame::getCells() const { return cells; }

void Frame::draw(Vector position, Color color) const {
    if (cells.empty()) {
        return;
    }
    DisplayManager& display = DisplayManager::getInstance();
    const int xOffset = width / 2;
    const int yOffset = height / 2;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(column);
            if (i >= cells.size()) {
                LogManager::getInstance().writeLog("Frame: String has too few characters");
                return;
            }
            display.drawCh(Vector(position.x + static_cast<float>(column - xOffset),
                                  position.y + static_cast<float>(row - yOffset)),
                           cells[i], color);
        }
    }
}

} // namespace tq
