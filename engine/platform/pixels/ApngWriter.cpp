/*
 * Builds an animated PNG in memory from whole pictures and writes it out in one go. While the
 * picture stays the same, add and extend only count ticks on the pending one; when it changes or
 * its delay is full, pack cuts it to the changed rectangle and makes it the `shown` picture that
 * the next is compared with. write packs what is still pending, then wraps the stored pieces in
 * PNG chunks. A pendingTicks of zero means that nothing is pending, whatever `pending` holds.
 */
#include "engine/platform/pixels/ApngWriter.h"

#ifdef TESSELINK_PIXELS_ZLIB
#include <zlib.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/core/LogManager.h"
#include "engine/platform/pixels/PngChunks.h"

namespace tq::platform {

namespace {

// A frame's delay is two 16-bit numbers: longer stills are split.
constexpr std::uint32_t MOST_TICKS = 65535;

// High byte first, as PNG stores numbers: 258 goes out as 1, 2. Higher bits are dropped, hence the
// caps on ticks in add and extend.
void put16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
    out.push_back(static_cast<char>(v & 0xFF));
}

} // namespace

// Both are raised to at least 1, as add and extend divide by the numerator.
ApngWriter::ApngWriter(int tickNumerator, int tickDenominator)
    : tickNumerator(tickNumerator < 1 ? 1 : tickNumerator),
      tickDenominator(tickDenominator < 1 ? 1 : tickDenominator), width(0), height(0),
      pendingTicks(0), refusedSize(false) {}

void ApngWriter::tickOf(int frameMilliseconds, int& numerator, int& denominator) {
    const int ms = frameMilliseconds < 1 ? 1 : frameMilliseconds;
    // 17 ms rounds to 59 a second, but 1000 / 59 is 16, so the delay stays 17/1000. Above 2000 ms
    // this is 0, which the test below must catch before dividing.
    const int perSecond = static_cast<int>(std::lround(1000.0 / ms));
    // A rate whose frame the loop cut to whole milliseconds: 30 a second
    // is 33 ms, and 1/30 is its true delay.
    if (perSecond > 0 && 1000 / perSecond == ms) {
        numerator = 1;
        denominator = perSecond;
    } else {
        numerator = ms;
        denominator = 1000;
    }
}

int ApngWriter::add(const PixelImage& frame) {
    // The first picture sets the size for good. If it is refused, nothing is pending or packed, so
    // the next one sets the size afresh.
    if (frames.empty() && pendingTicks == 0) {
        width = frame.getWidth();
        height = frame.getHeight();
    }
    // pack reads both pictures by raw pointer at four bytes a pixel, so the byte count has to
    // match too.
    if (frame.getWidth() != width || frame.getHeight() != height || frame.getWidth() <= 0 ||
        frame.getHeight() <= 0 ||
        frame.bytes().size() != static_cast<std::size_t>(width) * height * 4) {
        if (!refusedSize) {
            LogManager::getInstance().writeLog(
                "ApngWriter: A frame of %d x %d left out of an animation of %d x %d.",
                frame.getWidth(), frame.getHeight(), width, height);
            refusedSize = true;
        }
        return -1;
    }
    // The most ticks whose product with the numerator fits 16 bits: 1985 for a numerator of 33,
    // which makes 65505.
    const std::uint32_t most = MOST_TICKS / static_cast<std::uint32_t>(tickNumerator);
    // An equal picture whose delay is full falls through: it is packed and starts again as a new
    // frame.
    if (pendingTicks > 0 && frame.bytes() == pending.bytes() && pendingTicks < most) {
        ++pendingTicks;
        return 0;
    }
    if (pendingTicks > 0) {
        pack();
    }
    pending = frame;
    pendingTicks = 1;
    return 0;
}

// Does nothing before the first add, or after a write that has packed the last picture.
void ApngWriter::extend() {
    if (pendingTicks == 0) {
        return;
    }
    if (pendingTicks < MOST_TICKS / static_cast<std::uint32_t>(tickNumerator)) {
        ++pendingTicks;
        return;
    }
    // Copied first, since pack moves the pending picture into `shown`.
    const PixelImage again = pending;
    pack();
    pending = again;
    pendingTicks = 1;
}

int ApngWriter::getFrameCount() const {
    return static_cast<int>(frames.size()) + (pendingTicks > 0 ? 1 : 0);
}

void ApngWriter::pack() {
    // The rectangle holding every pixel that differs from what shows now;
    // the whole picture for the first frame.
    int left = 0;
    int top = 0;
    int right = width;
    int bottom = height;
    // `shown` is empty only before the first pack. Otherwise equal rows are trimmed from both
    // ends: if rows 3 and 5 differ, top is 3 and bottom 6. The two meet when nothing differs.
    if (!shown.empty()) {
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        const std::uint8_t* now = pending.bytes().data();
        const std::uint8_t* before = shown.bytes().data();
        auto rowDiffers = [&](int y) {
            return std::memcmp(now + row * y, before + row * y, row) != 0;
        };
        while (top < bottom && !rowDiffers(top)) {
            ++top;
        }
        while (bottom > top && !rowDiffers(bottom - 1)) {
            --bottom;
        }
        if (top == bottom) {
            // Only a delay split a still: its first pixel again.
            top = 0;
            // left is still 0, so this is a 1 x 1 rectangle; a PNG image cannot be empty.
            bottom = 1;
            right = 1;
        } else {
            // The bounds start crossed, so that the first differing row sets both. Each later row
            // is compared only outside them: after columns 4 to 6 give left 4 and right 7, a row
            // differing at column 2 moves left to 2 and keeps right at 7.
            left = width;
            right = 0;
            for (int y = top; y < bottom; ++y) {
                const std::uint32_t* a = reinterpret_cast<const std::uint32_t*>(now + row * y);
                const std::uint32_t* b = reinterpret_cast<const std::uint32_t*>(before + row * y);
                int x = 0;
                while (x < left && a[x] == b[x]) {
                    ++x;
                }
                left = std::min(left, x);
                int end = width;
                while (end > right && a[end - 1] == b[end - 1]) {
                    --end;
                }
                right = std::max(right, end);
            }
        }
    }
    // Without zlib the data stays empty, but the frame still counts in getFrameCount.
    Packed packedFrame{std::string(), pendingTicks, left, top, right - left, bottom - top};
#ifdef TESSELINK_PIXELS_ZLIB
    const std::size_t span = static_cast<std::size_t>(packedFrame.width) * 4;
    std::string raw;
    raw.reserve((span + 1) * static_cast<std::size_t>(packedFrame.height));
    for (int y = top; y < bottom; ++y) {
        // Each PNG row begins with its filter type, 0 for none. A rectangle of 5 x 3 pixels thus
        // makes 3 rows of 21 bytes.
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(pending.at(left, y)), span);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    // `size` goes in as the room available and comes back as the length used.
    compress2(reinterpret_cast<Bytef*>(&packed[0]), &size,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 6);
    // Only the compressed bytes stay: a round holds hundreds of frames.
    packedFrame.data = packed.substr(0, size);
#endif
    frames.push_back(std::move(packedFrame));
    // The whole picture is kept, not just the rectangle: drawn over the previous one, the
    // rectangle yields exactly this.
    shown = std::move(pending);
    pending = PixelImage();
    pendingTicks = 0;
}

int ApngWriter::write(const std::string& path) {
    LogManager& log = LogManager::getInstance();
#ifndef TESSELINK_PIXELS_ZLIB
    log.writeLog("ApngWriter: Not writing '%s': this build has no zlib.", path.c_str());
    return -1;
#else
    if (pendingTicks > 0) {
        pack();
    }
    if (frames.empty()) {
        log.writeLog("ApngWriter: Not writing '%s': the animation has no frames.", path.c_str());
        return -1;
    }
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBig32(header, static_cast<std::uint32_t>(width));
    appendBig32(header, static_cast<std::uint32_t>(height));
    // Eight bits a channel, colour type 6 (RGBA), no interlacing. The explicit length keeps the
    // zero bytes, which would otherwise end the string.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    appendPngChunk(out, "IHDR", header);
    std::string control;
    appendBig32(control, static_cast<std::uint32_t>(frames.size()));
    // Zero plays means looping forever.
    appendBig32(control, 0);
    appendPngChunk(out, "acTL", control);
    // fcTL and fdAT share one sequence; the first frame is the IDAT, so that
    // a viewer without APNG shows the opening picture.
    std::uint32_t sequence = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::string frame;
        // Three frames are numbered fcTL 0, fcTL 1, fdAT 2, fcTL 3, fdAT 4; the IDAT carries no
        // number.
        appendBig32(frame, sequence++);
        appendBig32(frame, static_cast<std::uint32_t>(frames[i].width));
        appendBig32(frame, static_cast<std::uint32_t>(frames[i].height));
        appendBig32(frame, static_cast<std::uint32_t>(frames[i].left));
        appendBig32(frame, static_cast<std::uint32_t>(frames[i].top));
        put16(frame, frames[i].ticks * static_cast<std::uint32_t>(tickNumerator));
        put16(frame, static_cast<std::uint32_t>(tickDenominator));
        frame.push_back('\0'); // dispose: none
        frame.push_back('\0'); // blend: source, the rectangle's pixels replaced
        appendPngChunk(out, "fcTL", frame);
        if (i == 0) {
            appendPngChunk(out, "IDAT", frames[i].data);
        } else {
            std::string data;
            appendBig32(data, sequence++);
            data += frames[i].data;
            appendPngChunk(out, "fdAT", data);
        }
    }
    appendPngChunk(out, "IEND", "");
    // Written beside and renamed, so a failed write leaves no half file.
    const std::string temporary = path + ".part";
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closed before the test, so that an error in the last flush is seen as well. A failed open
    // also shows up there.
    file.close();
    if (!file || std::rename(temporary.c_str(), path.c_str()) != 0) {
        log.writeLog("ApngWriter: Cannot write '%s': %s.", path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return -1;
    }
    return 0;
#endif
}

} // namespace tq::platform
