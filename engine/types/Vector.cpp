#include "engine/types/Vector.h"

#include <cmath>
#include <ostream>

namespace tq {

float Vector::getMagnitude() const { return std::sqrt(x * x + y * y); }

void Vector::normalize() {
    const float length = getMagnitude();
    if (length > 0.0f) {
        x /= length;
        y /= length;
    }
}

void Vector::scale(float factor) {
    x *= factor;
    y *= factor;
}

std::ostream& operator<<(std::ostream& out, const Vector& vector) {
    return out << '(' << vector.x << ", " << vector.y << ')';
}

} // namespace tq
