/*
 * Prints a Box as text, leaving the corner to Vector's own operator.
 */
#include "engine/types/Box.h"

#include <ostream>

namespace tq {

std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "Box(" << box.corner << ", " << box.horizontal << " x " << box.vertical << ')';
}

} // namespace tq
