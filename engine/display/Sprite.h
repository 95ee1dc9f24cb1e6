#pragma once

#include <string>
#include <vector>

#include "engine/display/Frame.h"
#include "engine/types/Color.h"

namespace tq {

// A labelled sequence of frames, all of one size and colour. Owned by the
// resource manager and shared read-only by every animation that shows it.
class Sprite {
public:
    // maxFrames is the capacity; storage grows with the frames added, so a
    // large capacity costs nothing until frames arrive.
    explicit Sprite(int maxFrames);

    // Appends a copy; logs and drops the frame when the sprite is full.
    int addFrame(const Frame& frame);
    // The frame at 0 <= index < getFrameCount(); an empty frame otherwise.
    const Frame& getFrame(int index) const;

    int getFrameCount() const;
    int getMaxFrameCount() const;

    void setWidth(int newWidth);
    int getWidth() const;
    void setHeight(int newHeight);
    int getHeight() const;
    void setColor(Color newColor);
    Color getColor() const;
    void setSlowdown(int newSlowdown);
    int getSlowdown() const;
    void setLabel(std::string newLabel);
    const std::string& getLabel() const;

private:
    int width;
    int height;
    int maxFrameCount;
    Color color;
    int slowdown;
    std::vector<Frame> frames;
    std::string label;
};

} // namespace tq
