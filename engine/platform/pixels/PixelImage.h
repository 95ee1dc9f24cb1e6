#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq::platform {

// An RGBA picture, 8 bits a channel, rows from the top.
class PixelImage {
public:
    PixelImage() = default;
    // Every pixel opaque black. Sizes below 0 count as 0.
    PixelImage(int width, int height);

    // A new size, every pixel opaque black.
    void reset(int width, int height);
    // Opaque black from (left, top) up to, not including, (right, bottom),
    // kept inside the picture.
    void blacken(int left, int top, int right, int bottom);
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool empty() const { return width == 0 || height == 0; }

    // The pixel's four bytes; (x, y) must lie inside.
    std::uint8_t* at(int x, int y) {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    }
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    }
    std::vector<std::uint8_t>& bytes() { return rgba; }
    const std::vector<std::uint8_t>& bytes() const { return rgba; }

    bool operator==(const PixelImage& o) const {
        return width == o.width && height == o.height && rgba == o.rgba;
    }
    bool operator!=(const PixelImage& o) const { return !(*this == o); }

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

} // namespace tq::platform
