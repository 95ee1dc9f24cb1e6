#pragma once

#include <string>

#include "engine/types/Color.h"
#include "engine/types/Vector.h"

namespace tq {

// One rectangle of characters, stored row after row.
class Frame {
public:
    Frame();
    Frame(int width, int height, std::string text);

    int getWidth() const;
    int getHeight() const;
    const std::string& getText() const;

    // Draws the frame centred on the world position. A text shorter than
    // width x height draws what it has, then logs.
    void draw(Vector position, Color color) const;

private:
    int width;
    int height;
    std::string text;
};

} // namespace tq
