#pragma once

#include <string>

#include "engine/platform/pixels/PixelImage.h"

namespace tq::platform {

// PNG files of a PixelImage.
class PngFile {
public:
    // 0, or -1 (logged).
    static int write(const std::string& path, const PixelImage& image);
    static int read(const std::string& path, PixelImage& image);
};

} // namespace tq::platform
