/*
 * Answers a lookup in two stages, the overrides first and then the layout's rule, with one range
 * check at the end for whichever gave the tile.
 */
#include "engine/types/Charmap.h"

#include "engine/types/Cp437.h"

namespace tq {

Charmap Charmap::cp437() {
    Charmap charmap;
    charmap.layout = Layout::CP437;
    return charmap;
}

Charmap Charmap::sheetOrder(char32_t firstCodePoint) {
    Charmap charmap;
    charmap.layout = Layout::SHEET_ORDER;
    charmap.first = firstCodePoint;
    return charmap;
}

Charmap& Charmap::map(char32_t codePoint, int tile) {
    // Negative tiles are all stored as -1, so charmaps given different negatives still compare
    // equal.
    overrides[codePoint] = tile < 0 ? -1 : tile;
    return *this;
}

int Charmap::tileOf(char32_t codePoint, int tileCount) const {
    long tile = -1;
    const auto found = overrides.find(codePoint);
    // An override of -1 also stops here: the layout is not consulted, and the final check passes
    // the -1 on.
    if (found != overrides.end()) {
        tile = found->second;
    } else if (layout == Layout::CP437) {
        tile = unicodeToCp437(codePoint);
    } else if (layout == Layout::SHEET_ORDER && codePoint >= first) {
        // Code points stop at 0x10FFFF: the difference fits a long.
        tile = static_cast<long>(codePoint - first);
    }
    return tile >= 0 && tile < tileCount ? static_cast<int>(tile) : -1;
}

bool Charmap::operator==(const Charmap& other) const {
    return layout == other.layout && first == other.first && overrides == other.overrides;
}

} // namespace tq
