#include "engine/types/Rgb.h"

#include <cstdio>
#include <ostream>

namespace tq {

std::ostream& operator<<(std::ostream& out, Rgb rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
    return out << text;
}

bool namedColor(Rgb rgb, Color& color) {
    for (int c = BLACK; c <= WHITE; ++c) {
        if (toRgb(static_cast<Color>(c)) == rgb) {
            color = static_cast<Color>(c);
            return true;
        }
    }
    return false;
}

Color nearestColor(Rgb rgb) {
    Color best = BLACK;
    long bestDistance = -1;
    for (int c = BLACK; c <= WHITE; ++c) {
        const Rgb named = toRgb(static_cast<Color>(c));
        const long dr = static_cast<long>(rgb.r) - named.r;
        const long dg = static_cast<long>(rgb.g) - named.g;
        const long db = static_cast<long>(rgb.b) - named.b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = static_cast<Color>(c);
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace tq
