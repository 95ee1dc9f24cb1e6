#pragma once

#include <string>

#include "engine/types/Color.h"
#include "engine/types/Vector.h"

namespace tq {

// One rectangle of characters, stored row after row. The text is UTF-8, a
// code point a cell (a malformed sequence is one U+FFFD); ASCII is a byte a
// cell, as it always was.
class Frame {
public:
    Frame();
    Frame(int width, int height, std::string text);

    int getWidth() const;
    int getHeight() const;
    // The text as given.
    const std::string& getText() const;
    // Its code points, a cell each, row after row.
    const std::u32string& getCells() const;

    // Draws the frame centred on the world position. A text shorter than
    // width x height draws what it has, then logs.
    void draw(Vector position, Color color) const;

private:
    int width;
    int height;
    std::string text;
    std::u32string cells;
};

} // namespace tq
