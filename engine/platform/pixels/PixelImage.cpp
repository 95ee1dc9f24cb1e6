#include "engine/platform/pixels/PixelImage.h"

namespace tq::platform {

PixelImage::PixelImage(int w, int h) { reset(w, h); }

void PixelImage::reset(int w, int h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    if (width == 0 || height == 0) {
        width = 0;
        height = 0;
    }
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
}

} // namespace tq::platform
