#include "engine/display/Sprite.h"

#include <new>

#include "engine/core/LogManager.h"

namespace tq {

Sprite::Sprite(int maxFrames)
    : width(0), height(0), maxFrameCount(maxFrames < 0 ? 0 : maxFrames), color(COLOR_DEFAULT),
      slowdown(0) {}

int Sprite::addFrame(const Frame& frame) {
    if (static_cast<int>(frames.size()) >= maxFrameCount) {
        LogManager::getInstance().writeLog("Sprite: Sprite full, cannot add new frame.");
        return -1;
    }
    try {
        frames.push_back(frame);
    } catch (const std::bad_alloc&) {
        // The storage cannot grow: from here on the sprite holds what it has.
        LogManager::getInstance().writeLog("Sprite: Could not allocate frame.");
        maxFrameCount = static_cast<int>(frames.size());
        return -1;
    }
    return 0;
}

const Frame& Sprite::getFrame(int index) const {
    // Outside the frames there is nothing to show; an empty frame draws nothing.
    static const Frame none;
    if (index < 0 || index >= static_cast<int>(frames.size())) {
        return none;
    }
    return frames[static_cast<std::size_t>(index)];
}

int Sprite::getFrameCount() const { return static_cast<int>(frames.size()); }
int Sprite::getMaxFrameCount() const { return maxFrameCount; }

void Sprite::setWidth(int newWidth) { width = newWidth; }
int Sprite::getWidth() const { return width; }
void Sprite::setHeight(int newHeight) { height = newHeight; }
int Sprite::getHeight() const { return height; }
void Sprite::setColor(Color newColor) { color = newColor; }
Color Sprite::getColor() const { return color; }
void Sprite::setSlowdown(int newSlowdown) { slowdown = newSlowdown; }
int Sprite::getSlowdown() const { return slowdown; }
void Sprite::setLabel(std::string newLabel) { label = std::move(newLabel); }
const std::string& Sprite::getLabel() const { return label; }

} // namespace tq
