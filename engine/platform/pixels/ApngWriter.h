#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/pixels/PixelImage.h"

namespace tq::platform {

// An animated PNG built a frame at a time. APNG rather than GIF: it keeps
// every colour exactly (a GIF frame has 256 at most) and needs nothing but
// zlib. Each frame added lasts one tick of `tickNumerator / tickDenominator`
// seconds; a frame equal to the one before lengthens it instead of adding
// one, so a still scene costs nothing. After the first, a frame holds only
// the rectangle that changed since the one before (drawn over it, as APNG
// allows), so a fish swimming costs its own pixels, not the screen's. Frames
// are compressed as they are left behind, so a long round is held as its
// compressed frames only.
class ApngWriter {
public:
    ApngWriter(int tickNumerator, int tickDenominator);

    // 0, or -1 (logged once) for a frame of another size than the first.
    int add(const PixelImage& frame);
    // The last frame lasts one tick more, as if added again.
    void extend();
    // Animation frames so far, the one being lengthened included.
    int getFrameCount() const;
    // Writes every frame to the file, looping forever. 0, or -1 (logged),
    // also when no frame was added.
    int write(const std::string& path);

    // The tick of a game's frame time in milliseconds: 1/n for the frame
    // of n a second cut to whole milliseconds (33 ms is 1/30, 40 is 1/25),
    // else the milliseconds over 1000 (16 ms is 16/1000, not 1/63).
    static void tickOf(int frameMilliseconds, int& numerator, int& denominator);

private:
    struct Packed {
        std::string data;
        std::uint32_t ticks;
        // The rectangle the frame replaces.
        int left;
        int top;
        int width;
        int height;
    };
    // Compresses the pending frame into `frames`.
    void pack();

    int tickNumerator;
    int tickDenominator;
    int width;
    int height;
    PixelImage pending;
    std::uint32_t pendingTicks;
    // The picture the animation shows after its last packed frame.
    PixelImage shown;
    std::vector<Packed> frames;
    bool refusedSize;
};

} // namespace tq::platform
