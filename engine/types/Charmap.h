#pragma once

#include <map>

namespace tq {

// Which tile of a sheet shows a code point. A sheet laid out in code page
// 437 (most roguelike sheets) takes cp437(); one whose tiles follow code
// points in order from some first one takes sheetOrder(first); any other is
// drawn up with map(), which also overrides a single code point on the two
// ready ones. A default-made charmap has no tiles: everything comes from the
// font until map() gives it some.
class Charmap {
public:
    Charmap() = default;

    // Tile i shows cp437ToUnicode(i): 0xB3 (U+2502) is tile 179.
    static Charmap cp437();
    // Tile i shows the code point first + i.
    static Charmap sheetOrder(char32_t first = 0);

    // Shows the code point with this tile from now on, whatever the layout
    // says; a negative tile draws it from the font instead.
    Charmap& map(char32_t codePoint, int tile);

    // The tile for the code point on a sheet of tileCount tiles; -1 when the
    // charmap has none below tileCount, so the font draws it.
    int tileOf(char32_t codePoint, int tileCount) const;

    bool operator==(const Charmap& other) const;
    bool operator!=(const Charmap& other) const { return !(*this == other); }

private:
    enum class Layout { NONE, CP437, SHEET_ORDER };

    Layout layout = Layout::NONE;
    char32_t first = 0;
    // Kept ordered: charmaps compare by value, and a lookup is done once per
    // code point by the backends, not once per cell.
    std::map<char32_t, int> overrides;
};

} // namespace tq
