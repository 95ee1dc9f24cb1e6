#pragma once

#include <string>

#include "engine/platform/pixels/PixelImage.h"

namespace tq::platform {

// PNG files of 8-bit RGB or RGBA pixels, not interlaced: what the compositor
// writes and what tile sheets are read as. 0, or -1 with one log line.
class PngFile {
public:
    // The largest side either way read or written.
    static constexpr int MAX_SIDE = 16384;

    // Replaces the file whole (a crash leaves the old file or the new one).
    static int write(const std::string& path, const PixelImage& image);
    // RGB pixels come back opaque. On failure `image` is left as it was.
    static int read(const std::string& path, PixelImage& image);

    // The same in memory, for tests and for a caller with its own file.
    static int encode(const PixelImage& image, std::string& png);
    static int decode(const std::string& png, PixelImage& image, const std::string& name);
};

} // namespace tq::platform
