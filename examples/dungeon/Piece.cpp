#include "Piece.h"

#include <cmath>

#include "Crawl.h"
#include "Sight.h"

namespace dungeon {

Piece::Piece(const std::string& type, char32_t glyph, Ink ink, Spot at, tq::Solidness solidness,
             int altitude, Crawl* crawl)
    : crawl(crawl), glyph(glyph), ink(ink) {
    setType(type);
    setSolidness(solidness);
    setAltitude(altitude);
    setBox(tq::Box(tq::Vector(-0.5f, -0.5f), 1.0f, 1.0f));
    setPosition(tq::Vector(static_cast<float>(at.x), static_cast<float>(at.y)));
}

int Piece::draw() {
    if (crawl == nullptr) {
        paint(getPosition(), getGlyph(), ink);
        return 0;
    }
    const Sight& sight = crawl->sight();
    const Spot at = getSpot();
    if (sight.isVisible(at)) {
        paint(getPosition(), getGlyph(), ink);
    } else if (remembered && sight.wasSeen(at)) {
        paintRemembered(getPosition(), getGlyph(), ink);
    }
    return 0;
}

Spot Piece::getSpot() const {
    return Spot{static_cast<int>(std::lround(getPosition().x)),
                static_cast<int>(std::lround(getPosition().y))};
}

} // namespace dungeon
