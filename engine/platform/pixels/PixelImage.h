#pragma once

#include <cstdint>
#include <vector>

namespace tq::platform {

// An RGBA picture, 8 bits a channel, rows top to bottom.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool operator==(const PixelImage& o) const {
        return width == o.width && height == o.height && pixels == o.pixels;
    }
    bool operator!=(const PixelImage& o) const { return !(*this == o); }
};

} // namespace tq::platform
