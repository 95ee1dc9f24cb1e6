#pragma once

#include <string>

#include "engine/types/Charmap.h"

namespace tq {

// How a tile's pixels colour its cell.
enum class TileColouring {
    // The tile's alpha (or, on a sheet with no transparency at all, its grey
    // level) lays the foreground over the background: the usual
    // white-on-transparent or white-on-black sheets, coloured by the game.
    TINTED,
    // The tile's own pixels over the background: full-colour tiles.
    OWN_COLOURS,
};

// A tile sheet: a PNG of columns x rows tiles of equal size, and which tile
// shows which code point. An empty path is no sheet: the font draws.
struct Tileset {
    std::string path;
    int columns = 0;
    int rows = 0;
    Charmap charmap;
    TileColouring colouring = TileColouring::TINTED;
    // Each tile's size in pixels, from the PNG's header.
    int tileWidth = 0;
    int tileHeight = 0;

    int tileCount() const { return columns * rows; }

    bool operator==(const Tileset& o) const {
        return path == o.path && columns == o.columns && rows == o.rows && charmap == o.charmap &&
               colouring == o.colouring && tileWidth == o.tileWidth && tileHeight == o.tileHeight;
    }
    bool operator!=(const Tileset& o) const { return !(*this == o); }
};

} // namespace tq
