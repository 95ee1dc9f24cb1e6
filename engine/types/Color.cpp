/*
 * Prints a colour by using its number as an index into a name table, which must keep the enum's
 * order.
 */
#include "engine/types/Color.h"

#include <ostream>

namespace tq {

std::ostream& operator<<(std::ostream& out, Color color) {
    static const char* const names[] = {"BLACK", "RED",     "GREEN", "YELLOW",
                                        "BLUE",  "MAGENTA", "CYAN",  "WHITE"};
    const int n = static_cast<int>(color);
    // Checked first, since a cast can produce any number.
    if (n >= 0 && n < static_cast<int>(sizeof names / sizeof names[0])) {
        return out << names[n];
    }
    return out << "Color(" << n << ')';
}

} // namespace tq
