/*
 * Checks that PNG encoding and decoding keep an image exact, and that a bad or absent file gives
 * -1, one log line and an untouched image. A small generated picture is the source for both the
 * round trip through disk and the damage cases. Those cases patch bytes of one good encoding and
 * repair the header checksum where a later check is the target, so each reaches the refusal it
 * names.
 */
#include "engine/platform/pixels/PngFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using platform::PixelImage;
using platform::PngFile;

class PngFileTest : public EngineTest {};

PixelImage sample() {
    PixelImage image(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 50);
            p[1] = static_cast<std::uint8_t>(y * 100);
            p[2] = static_cast<std::uint8_t>(255 - x * y * 10);
            // The first column is fully transparent yet keeps nonzero colour, so a round trip that
            // dropped colour under zero alpha would fail.
            p[3] = static_cast<std::uint8_t>(x == 0 ? 0 : 128 + y);
        }
    }
    return image;
}

TEST_F(PngFileTest, WrittenImageReadsBackPixelForPixel) {
    const std::string path = (workDir / "shots" / "frame.png").string();
    ASSERT_EQ(PngFile::write(path, sample()), 0);
    PixelImage back;
    ASSERT_EQ(PngFile::read(path, back), 0);
    EXPECT_EQ(back, sample());
}

// Sets a chunk's checksum right after its bytes were changed.
void fixCrc(std::string& png, std::size_t chunk);

TEST_F(PngFileTest, DamagedOrUnsupportedFilesAreRefusedWithOneLineAndTheImageKept) {
    std::string good;
    ASSERT_EQ(PngFile::encode(sample(), good), 0);
    // IHDR's fields start at byte 16; the IDAT chunk at byte 33.
    const std::size_t idatData = 33 + 8;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* logged;
    };
    const Case cases[] = {
        {"empty", [](std::string& p) { p.clear(); }, "not a PNG image"},
        {"truncated", [](std::string& p) { p.resize(p.size() - 20); }, "runs past its end"},
        {"flipped pixel byte", [&](std::string& p) { p[idatData + 3] ^= 0x40; }, "checksum"},
        {"16-bit",
         [](std::string& p) {
             p[24] = 16;
             fixCrc(p, 8);
         },
         "only 8-bit"},
        {"interlaced",
         [](std::string& p) {
             p[28] = 1;
             fixCrc(p, 8);
         },
         "interlaced"},
        {"taller than its pixels",
         [](std::string& p) {
             // The low byte of the big-endian height: 3 rows become 4, while the pixel data still
             // holds 3.
             p[23] = 4;
             fixCrc(p, 8);
         },
         "wrong length"},
        {"16384 x 16384 in a few bytes",
         [](std::string& p) {
             // The explicit length 8 keeps the zero bytes, at which a plain C string would end.
             // Width and height each become 0x4000, or 16384.
             p.replace(16, 8, std::string("\x00\x00\x40\x00\x00\x00\x40\x00", 8));
             fixCrc(p, 8);
         },
         "wrong length"},
        {"huge",
         [](std::string& p) {
             p[16] = 0x7F;
             fixCrc(p, 8);
         },
         "too large"},
    };
    for (const Case& c : cases) {
        std::string png = good;
        c.damage(png);
        PixelImage image(1, 1);
        const PixelImage before = image;
        // The log length before decoding is the mark from which this case's own lines are counted.
        const std::size_t from = messagesSince(0).size();
        EXPECT_EQ(PngFile::decode(png, image, "sheet.png"), -1) << c.what;
        EXPECT_EQ(image, before) << c.what;
        const std::vector<std::string> lines = messagesSince(from);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("sheet.png"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << c.what << ": " << lines[0];
    }
}

TEST_F(PngFileTest, MissingFileIsRefusedWithOneLine) {
    PixelImage image;
    const std::size_t from = messagesSince(0).size();
    EXPECT_EQ(PngFile::read((workDir / "none.png").string(), image), -1);
    const std::vector<std::string> lines = messagesSince(from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("none.png"), std::string::npos) << lines[0];
    EXPECT_TRUE(image.empty());
}

} // namespace
} // namespace tq::test

#include <zlib.h>

namespace tq::test {
namespace {
// chunk is the offset of the length field. For IHDR at 8 the length is 13, so the sum covers the
// 17 bytes from 12 and is stored at 29 to 32. The length must still be intact, as it locates the
// checksum.
void fixCrc(std::string& png, std::size_t chunk) {
    const auto* b = reinterpret_cast<const unsigned char*>(png.data());
    const std::size_t length = (std::size_t{b[chunk]} << 24) | (std::size_t{b[chunk + 1]} << 16) |
                               (std::size_t{b[chunk + 2]} << 8) | b[chunk + 3];
    const uLong crc = crc32(0L, b + chunk + 4, static_cast<uInt>(length + 4));
    for (int i = 0; i < 4; ++i) {
        // PNG stores the checksum high byte first, hence the shifts 24, 16, 8, 0.
        png[chunk + 8 + length + static_cast<std::size_t>(i)] =
            static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    }
}
} // namespace
} // namespace tq::test
