#pragma once

#include <string>

#include "engine/display/CellArt.h"

namespace tq {

// REXPaint's .xp files. The file is gzip-compressed; inside, little-endian
// 32-bit integers: a version (negative; files older than versions start
// straight with the layer count), the layer count, then for each layer its
// width, its height and its cells column by column, each a 32-bit code
// page 437 glyph and foreground and background red, green and blue bytes. A
// background of 255, 0, 255 marks a transparent cell.
//
// Both return 0, or -1 with one log line naming the file and what is wrong.
// The browser build has no zlib, and there both always fail.
class XpFile {
public:
    // The version this engine writes, as REXPaint does.
    static constexpr int VERSION = -1;

    // Replaces `out` with the file's art; on failure `out` is untouched. A
    // relative path the working folder lacks is looked for next to the
    // program, as assets are. A file is refused when it is missing, not
    // gzip, cut short, has 0 or more than CellArt::LAYERS_MAX layers, a side
    // of 0 or above CellArt::SIDE_MAX, layers of different sizes, a glyph
    // above 255, or more or less data than its sizes say.
    static int load(const std::string& path, CellArt& out);

    // Writes the art, replacing the file whole (a crash leaves the old file
    // or the new one). A code point code page 437 lacks is saved as '?', and
    // an opaque cell on 255, 0, 255 as 254, 0, 255 so that it stays opaque;
    // each is said in one log line, and the save still succeeds.
    static int save(const std::string& path, const CellArt& art);
};

} // namespace tq
