/*
 * Sizes, clears and blackens an RGBA picture whose rows lie in one vector without gaps.
 */
#include "engine/platform/pixels/PixelImage.h"

#include <algorithm>
#include <cstring>

namespace tq::platform {

PixelImage::PixelImage(int w, int h) { reset(w, h); }

void PixelImage::reset(int w, int h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    // One empty side empties both, so 5x0 and 0x7 compare equal.
    if (width == 0 || height == 0) {
        width = 0;
        height = 0;
    }
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
}

void PixelImage::blacken(int left, int top, int right, int bottom) {
    // A rectangle wholly outside ends up with left >= right or top >= bottom, and the loops do
    // nothing.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    const std::uint8_t black[4] = {0, 0, 0, 255};
    std::uint32_t word = 0;
    // Copying bytes both ways keeps RGBA order on any byte order.
    std::memcpy(&word, black, 4);
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* p = at(0, y);
        for (int x = left; x < right; ++x) {
            std::memcpy(p + 4 * x, &word, 4);
        }
    }
}

} // namespace tq::platform
