/*
 * Chooses tile sheets, fonts, grids and cells on the one shared DisplayManager and checks which
 * choices it takes, what cell size follows and what it logs on refusal. The sheets are tiny
 * made-up files holding little more than a PNG header, because their size is all these choices
 * need. Sheet and font must be chosen while the display is closed, so the tests that open one do
 * so on a NullBackend, and the fixture closes it before restoring the defaults.
 */
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/NullBackend.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

// The first 24 bytes of a PNG of the given size: the signature and the
// start of its IHDR chunk, all that is read before a display opens.
std::string pngHeader(unsigned width, unsigned height, const char* chunk = "IHDR") {
    // The length is given here and for the last bytes below because a plain C string would end at
    // its first zero byte.
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    const auto bigEndian = [&bytes](unsigned value) {
        // Highest byte first, as PNG stores numbers: 256 becomes 00 00 01 00.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    // The chunk's data length: four bytes each for width and height, then five single bytes.
    bigEndian(13);
    bytes += chunk;
    bigEndian(width);
    bigEndian(height);
    // Bit depth 8, RGBA, then the rest of the chunk and its CRC, unread.
    bytes += std::string("\x08\x06\x00\x00\x00\x00\x00\x00\x00", 9);
    return bytes;
}

// Binary mode keeps the line-end bytes of the PNG signature unchanged on Windows. The temporary
// stream closes at the end of the statement, so the file is complete before anything reads it.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Font and tile sheet choices on a display manager with no display open;
// everything chosen is put back afterwards.
class TileSheetSettingsTest : public EngineTest {
protected:
    // Shutting down comes first: an open display refuses a new sheet or font, and the settings
    // would then leak into the next test.
    void TearDown() override {
        display().shutDown();
        display().setBackend(nullptr);
        EXPECT_EQ(display().setTileset("", 0, 0), 0);
        EXPECT_EQ(display().setFont(""), 0);
        EXPECT_EQ(display().setGridSize(78, 24), 0);
        EXPECT_EQ(display().setCellSize(13, 32), 0);
        EngineTest::TearDown();
    }

    static DisplayManager& display() { return DisplayManager::getInstance(); }

    void expectCell(int width, int height) {
        EXPECT_EQ(display().cellWidth(), width);
        EXPECT_EQ(display().cellHeight(), height);
    }
};

TEST_F(TileSheetSettingsTest, TheCellTakesTheTileSizeUnlessTheGameChoseOne) {
    writeFile("sheet.png", pngHeader(256, 128));
    ASSERT_EQ(display().setTileset("sheet.png", 16, 16), 0);
    // 256 / 16 columns = 16 wide, 128 / 16 rows = 8 high.
    expectCell(16, 8);
    EXPECT_EQ(display().getWidthInPixels(), 78 * 16);
    EXPECT_EQ(display().getHeightInPixels(), 24 * 8);
    // The grid chosen afterwards is checked against the tile's cell.
    EXPECT_EQ(display().setGridSize(512, 24), 0);
    // With 16-pixel cells, 512 columns make 8192 pixels and pass; 513 make 8208 and are refused.
    EXPECT_EQ(display().setGridSize(513, 24), -1);
    ASSERT_EQ(display().setGridSize(78, 24), 0);

    // Without the sheet the default cell and window come back.
    ASSERT_EQ(display().setTileset("", 0, 0), 0);
    expectCell(13, 32);
    // Not 78 * 13 = 1014: the default window is a little wider than its columns.
    EXPECT_EQ(display().getWidthInPixels(), 1024);

    // A cell the game chose stays, and a sheet cleared keeps it too.
    ASSERT_EQ(display().setCellSize(10, 20), 0);
    ASSERT_EQ(display().setTileset("sheet.png", 16, 16, Charmap::sheetOrder(32),
                                   TileColouring::OWN_COLOURS),
              0);
    expectCell(10, 20);
    ASSERT_EQ(display().setTileset("", 0, 0), 0);
    expectCell(10, 20);
}

TEST_F(TileSheetSettingsTest, ASheetThatCannotBeUsedIsRefusedWithOneLineAndChangesNothing) {
    writeFile("hundred.png", pngHeader(100, 100));
    // Divides evenly into 16 x 1 tiles, but of 300 x 300 pixels, so it gets past the division
    // check and fails on the cell limits.
    writeFile("huge-tiles.png", pngHeader(4800, 300));
    writeFile("text.png", "not a picture at all, just some words\n");
    // Twenty bytes end just after the width, so the height is missing.
    writeFile("cut.png", pngHeader(256, 256).substr(0, 20));
    writeFile("other-chunk.png", pngHeader(256, 256, "IDAT"));
    // Zero divides by 16 without a remainder, so an empty size has to be caught before the
    // division check.
    writeFile("empty-size.png", pngHeader(0, 256));
    std::filesystem::create_directory("folder.png");
    // Counts of 0 and -10 are tried because 0 cannot be divided by, and 100 divides by -10 without
    // a remainder.
    const struct {
        const char* path;
        int columns;
        int rows;
        std::string line;
    } cases[] = {
        {"missing.png", 16, 16,
         "DisplayManager: Tile sheet 'missing.png' is not used: it is missing."},
        {"text.png", 16, 16,
         "DisplayManager: Tile sheet 'text.png' is not used: it is not a PNG image."},
        {"cut.png", 16, 16,
         "DisplayManager: Tile sheet 'cut.png' is not used: it is not a PNG image."},
        {"other-chunk.png", 16, 16,
         "DisplayManager: Tile sheet 'other-chunk.png' is not used: it is not a PNG image."},
        {"empty-size.png", 16, 16,
         "DisplayManager: Tile sheet 'empty-size.png' is not used: it is not a PNG image."},
        {"folder.png", 16, 16,
         "DisplayManager: Tile sheet 'folder.png' is not used: it is a folder."},
        {"hundred.png", 16, 16,
         "DisplayManager: Tile sheet 'hundred.png' of 100 x 100 pixels does not divide into 16 x "
         "16 tiles."},
        {"hundred.png", 0, 10,
         "DisplayManager: Tile sheet 'hundred.png' of 100 x 100 pixels does not divide into 0 x "
         "10 tiles."},
        {"hundred.png", -10, -10,
         "DisplayManager: Tile sheet 'hundred.png' of 100 x 100 pixels does not divide into -10 x "
         "-10 tiles."},
        {"huge-tiles.png", 16, 1,
         "DisplayManager: Cells of 300 x 300 pixels are not 4 to 256 each way."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t before = logMessages().size();
        EXPECT_EQ(display().setTileset(c.path, c.columns, c.rows), -1);
        // Comparing the whole list proves that the refusal wrote this line and no other.
        EXPECT_EQ(messagesSince(before), std::vector<std::string>{c.line});
        expectCell(13, 32);
    }
}

// Games choose their sheet before start-up, when the log is not yet open.
TEST_F(TileSheetSettingsTest, ARefusalBeforeTheLogOpensIsWrittenOnceAtStartUp) {
    LogManager& log = LogManager::getInstance();
    // The log is closed first, so that the refusal has nowhere to be written yet.
    log.shutDown();
    EXPECT_EQ(display().setTileset("missing.png", 16, 16), -1);
    ASSERT_EQ(log.startUp(), 0);
    ASSERT_EQ(display().setBackend(std::make_unique<platform::NullBackend>()), 0);
    ASSERT_EQ(display().startUp(), 0);
    display().shutDown();
    // A second start-up shows that the kept line is not written again.
    ASSERT_EQ(display().startUp(), 0);
    EXPECT_EQ(countLog("DisplayManager: Tile sheet 'missing.png' is not used: it is missing."), 1);
}

TEST_F(TileSheetSettingsTest, FontAndSheetAreRefusedOnceADisplayIsOpen) {
    writeFile("sheet.png", pngHeader(128, 128));
    // No such font file is written here: the choice is accepted by name alone.
    ASSERT_EQ(display().setFont("my-font.ttf"), 0);
    ASSERT_EQ(display().setBackend(std::make_unique<platform::NullBackend>()), 0);
    ASSERT_EQ(display().startUp(), 0);
    const std::size_t before = logMessages().size();
    EXPECT_EQ(display().setFont("other.ttf"), -1);
    // The sheet itself is usable, 8 x 8 pixels a tile, so only the open display can be the reason
    // for the refusal.
    EXPECT_EQ(display().setTileset("sheet.png", 16, 16), -1);
    EXPECT_EQ(messagesSince(before),
              (std::vector<std::string>{
                  "DisplayManager: The font is chosen before start-up; keeping 'my-font.ttf'.",
                  "DisplayManager: The tile sheet is chosen before start-up."}));
    expectCell(13, 32);
}

} // namespace
} // namespace tq::test
