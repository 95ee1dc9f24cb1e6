#pragma once

namespace tq::toolkit {

// A rectangle of whole cells: x and y are its top-left cell, and it covers
// width columns and height rows from there.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }   // one past the last column
    int bottom() const { return y + height; } // one past the last row
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
    bool contains(int cx, int cy) const {
        return cx >= x && cx < right() && cy >= y && cy < bottom();
    }
    // True when the two share at least one cell.
    bool intersects(const Rect& o) const {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

} // namespace tq::toolkit
