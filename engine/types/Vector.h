#pragma once

#include <iosfwd>

namespace tq {

// A position, size or velocity in character cells.
class Vector {
public:
    Vector() : x(0.0f), y(0.0f) {}
    Vector(float newX, float newY) : x(newX), y(newY) {}

    float getMagnitude() const;
    // Scales to length 1; a zero vector is left as it is.
    void normalize();
    void scale(float factor);

    Vector operator+(const Vector& other) const { return Vector(x + other.x, y + other.y); }
    Vector operator-(const Vector& other) const { return Vector(x - other.x, y - other.y); }
    bool operator==(const Vector& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Vector& other) const { return !(*this == other); }

    float x;
    float y;
};

// Writes "(x, y)", so that failed test expectations show the values.
std::ostream& operator<<(std::ostream& out, const Vector& vector);

} // namespace tq
