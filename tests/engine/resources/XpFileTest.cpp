/*
 * Tests XpFile::save and XpFile::load against each other and against .xp bodies assembled by hand,
 * so that a mistake shared by both directions still shows. Body produces the uncompressed bytes,
 * gzipped() compresses them through zlib and writeBytes() puts them on disk for load. A table of
 * damaged files then checks that a refused load returns -1, logs one line and leaves the caller's
 * art as it was. Paths are relative, so the files land in the current folder.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/display/CellArt.h"
#include "engine/resources/XpFile.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using Cell = CellArt::Cell;

Cell opaque(char32_t ch, Rgb fg, Rgb bg) { return Cell{ch, fg, bg, false}; }

// The body of an .xp file, written integer by integer and byte by byte.
struct Body {
    std::string bytes;
    // Appends the value least significant byte first, whatever the machine's own order: 1001 is
    // 0x3E9 and becomes E9 03 00 00, and -1 becomes four FF bytes. Returning the body lets calls
    // be chained.
    Body& i32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
        }
        return *this;
    }
    // A cell: its glyph code and its six colour bytes.
    Body& cell(std::uint32_t glyph, Rgb fg, Rgb bg) {
        // Four bytes of glyph and six of colour make ten bytes per cell, a size the CellCutShort
        // row counts on.
        i32(static_cast<std::int32_t>(glyph));
        for (std::uint8_t b : {fg.r, fg.g, fg.b, bg.r, bg.g, bg.b}) {
            bytes.push_back(static_cast<char>(b));
        }
        return *this;
    }
    // `count` cells of one glyph, white on black.
    Body& cells(int count, std::uint32_t glyph = ' ') {
        for (int i = 0; i < count; ++i) {
            cell(glyph, Rgb{255, 255, 255}, Rgb{0, 0, 0});
        }
        return *this;
    }
};

// Compressed through zlib's own gzip file API, as REXPaint's files are.
std::string gzipped(const std::string& body) {
    // The name is fixed and the file is removed again below, so one call must finish before the
    // next starts in the same folder.
    const std::filesystem::path scratch = "scratch.gz";
    gzFile out = gzopen(scratch.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    // gzwrite returns 0 for an empty write as well as for an error, so it is skipped. Closing
    // still writes a complete gzip stream with nothing in it, which the NoHeader row needs to get
    // past the gzip check.
    if (!body.empty()) {
        EXPECT_EQ(gzwrite(out, body.data(), static_cast<unsigned>(body.size())),
                  static_cast<int>(body.size()));
    }
    // Closing flushes the data and writes the trailer, so it has to come before the file is read
    // back.
    EXPECT_EQ(gzclose(out), Z_OK);
    std::string bytes = readFile(scratch);
    std::filesystem::remove(scratch);
    return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

const Rgb WHITE_RGB{255, 255, 255};
const Rgb BLACK_RGB{0, 0, 0};
// A cell is transparent in the file when its background is this colour; there is no separate flag.
const Rgb MAGENTA_KEY{255, 0, 255};

class XpFileTest : public EngineTest {};

TEST_F(XpFileTest, SavedArtLoadsBackCellForCell) {
    // Five columns, three rows and three layers. The unequal sides make a swap of x and y visible.
    CellArt art(5, 3, 3);
    const char32_t glyphs[] = {U'─', U'│', U'░', U'♥', U'é', U'┼', U'█', U'A', U' ', U'☺'};
    for (int layer = 0; layer < 3; ++layer) {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Numbers the cells from 0 to 44 (2 * 15 + 2 * 5 + 4). The number is also the red
                // of the foreground, so two exchanged cells differ even where the ten glyphs
                // repeat.
                const int n = layer * 15 + y * 5 + x;
                Cell c = opaque(glyphs[n % 10], Rgb{std::uint8_t(n), std::uint8_t(2 * n), 7},
                                Rgb{std::uint8_t(255 - n), 0, std::uint8_t(x * 40)});
                // A checkerboard on the upper layers only, while the bottom layer stays opaque.
                c.transparent = layer > 0 && (x + y) % 2 == 0;
                ASSERT_EQ(art.setCell(layer, x, y, c), 0);
            }
        }
    }
    // A transparent cell keeps its glyph and foreground; its background is
    // the format's key colour.
    std::vector<Cell> expected;
    // Collected by layer, row and column; the comparison at the end advances its index in the same
    // order.
    for (int layer = 0; layer < 3; ++layer) {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                Cell c = art.at(layer, x, y);
                if (c.transparent) {
                    c.background = MAGENTA_KEY;
                }
                expected.push_back(c);
            }
        }
    }
    // Saved twice: the second replaces the first whole and leaves nothing else.
    ASSERT_EQ(XpFile::save("art/sign.xp", CellArt(2, 2)), 0);
    ASSERT_EQ(XpFile::save("art/sign.xp", art), 0);
    // A temporary file left beside the result would appear in this list.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("art")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"sign.xp"});

    // Counted after the saves, so the empty list below shows that a clean load logs nothing.
    const std::size_t logged = logMessages().size();
    CellArt loaded;
    ASSERT_EQ(XpFile::load("art/sign.xp", loaded), 0);
    EXPECT_EQ(messagesSince(logged), std::vector<std::string>{});
    ASSERT_EQ(loaded.getWidth(), 5);
    ASSERT_EQ(loaded.getHeight(), 3);
    ASSERT_EQ(loaded.getLayerCount(), 3);
    std::size_t i = 0;
    for (int layer = 0; layer < 3; ++layer) {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x, ++i) {
                const Cell& c = loaded.at(layer, x, y);
                EXPECT_EQ(c, expected[i]) << "layer " << layer << " (" << x << ", " << y << ")";
            }
        }
    }
}

// Loss is no failure: save returns 0 and reports each kind of change in one line with a count, so
// the two unmapped glyphs share a line.
TEST_F(XpFileTest, WhatTheFormatCannotHoldIsSavedNearestAndSaidOnce) {
    CellArt art(3, 1);
    art.setCell(0, 0, 0, opaque(U'€', WHITE_RGB, BLACK_RGB));
    art.setCell(0, 1, 0, opaque(U'🙂', WHITE_RGB, BLACK_RGB));
    art.setCell(0, 2, 0, opaque(U'x', WHITE_RGB, MAGENTA_KEY));
    const std::size_t logged = logMessages().size();
    ASSERT_EQ(XpFile::save("odd.xp", art), 0);
    EXPECT_EQ(messagesSince(logged),
              (std::vector<std::string>{
                  "XpFile: 'odd.xp': 2 cells have no code page 437 glyph and are saved as '?'.",
                  "XpFile: 'odd.xp': 1 opaque cells on 255, 0, 255, which REXPaint reads as "
                  "transparent, are saved on 254, 0, 255."}));
    CellArt loaded;
    ASSERT_EQ(XpFile::load("odd.xp", loaded), 0);
    EXPECT_EQ(loaded.at(0, 0, 0).ch, U'?');
    EXPECT_EQ(loaded.at(0, 1, 0).ch, U'?');
    // One step less red keeps the cell opaque when it is read back; on the key colour itself it
    // would turn transparent.
    EXPECT_EQ(loaded.at(0, 2, 0), opaque(U'x', WHITE_RGB, (Rgb{254, 0, 255})));
}

// Two layers of 3 x 2, written column by column: the first column holds
// ─ over ♥, the second │ over é, the third ░ over a space. The upper layer
// is transparent but at (1, 0).
std::string handMadeBody(bool withVersion) {
    const Rgb red{200, 10, 10};
    const Rgb blue{0, 0, 120};
    Body body;
    // A version is negative and a layer count is not, so the first integer tells the two forms
    // apart.
    if (withVersion) {
        body.i32(-1);
    }
    body.i32(2);
    body.i32(3).i32(2);
    body.cell(0xC4, red, blue).cell(0x03, red, blue); // x = 0
    body.cell(0xB3, red, blue).cell(0x82, red, blue); // x = 1
    body.cell(0xB0, red, blue).cell(0x00, red, blue); // x = 2
    // Each layer repeats its own size, and it has to match that of the first.
    body.i32(3).i32(2);
    body.cell('a', red, MAGENTA_KEY).cell('b', red, MAGENTA_KEY);
    body.cell(0xDB, blue, red).cell('d', red, MAGENTA_KEY);
    body.cell('e', red, MAGENTA_KEY).cell('f', red, MAGENTA_KEY);
    return body.bytes;
}

// A round trip would not notice if save and load both ran row by row. The fixed bytes here pin
// down the column order.
TEST_F(XpFileTest, AFileWrittenFromTheFormatLoads) {
    const Rgb red{200, 10, 10};
    const Rgb blue{0, 0, 120};
    for (bool withVersion : {true, false}) {
        SCOPED_TRACE(withVersion ? "with a version" : "from before versions");
        writeBytes("hand.xp", gzipped(handMadeBody(withVersion)));
        CellArt art;
        ASSERT_EQ(XpFile::load("hand.xp", art), 0);
        ASSERT_EQ(art.getWidth(), 3);
        ASSERT_EQ(art.getHeight(), 2);
        ASSERT_EQ(art.getLayerCount(), 2);
        EXPECT_EQ(art.at(0, 0, 0), opaque(U'─', red, blue));
        EXPECT_EQ(art.at(0, 0, 1), opaque(U'♥', red, blue));
        EXPECT_EQ(art.at(0, 1, 0), opaque(U'│', red, blue));
        EXPECT_EQ(art.at(0, 1, 1), opaque(U'é', red, blue));
        EXPECT_EQ(art.at(0, 2, 0), opaque(U'░', red, blue));
        // Glyph code 0 comes back as a space.
        EXPECT_EQ(art.at(0, 2, 1), opaque(U' ', red, blue));
        EXPECT_EQ(art.at(1, 1, 0), opaque(U'█', blue, red));
        // 'b' is the second cell written, so in column order it belongs at x 0, y 1; read row by
        // row it would land at x 1, y 0.
        EXPECT_EQ(art.at(1, 0, 1), (Cell{U'b', red, MAGENTA_KEY, true}));
        EXPECT_TRUE(art.at(1, 2, 1).transparent);
    }
}

// One file that load must refuse. The content comes from a plain function that runs inside the
// test, so its scratch files are made there and not while the table is set up.
struct Refusal {
    std::string name;
    // Makes the file's content, in the test's own folder; no file when null.
    std::string (*bytes)();
    std::string message; // after "XpFile: cannot load '<file>': "
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

// The number of cells is separate from the size, so a row can promise more than it delivers. The
// four integers take 16 bytes and each cell 10: a full 4 x 4 layer is 176 bytes, and CellCutShort
// drops the last three of them.
std::string oneLayer(int width, int height, int cells) {
    return Body().i32(-1).i32(1).i32(width).i32(height).cells(cells).bytes;
}

// A valid file that the gzip rows cut or alter, so that the damage is the only thing wrong with
// it.
std::string whole() { return gzipped(oneLayer(4, 4, 16)); }

const Refusal REFUSALS[] = {
    {"Missing", nullptr, "cannot open it: No such file or directory"},
    {"Empty", [] { return std::string(); }, "it is not gzip-compressed"},
    {"NotGzip", [] { return oneLayer(1, 1, 1); }, "it is not gzip-compressed"},
    {"GzipCutShort", [] { return whole().substr(0, whole().size() / 2); },
     "its gzip data is cut short"},
    {"GzipWithoutItsCheck", [] { return whole().substr(0, whole().size() - 8); },
     "its gzip data is cut short"},
    {"GzipOfAnotherMethod",
     [] {
         // The two bytes that mark a gzip file stay intact, so the refusal has to come from the
         // method byte after them.
         std::string bytes = whole();
         bytes[2] = 7; // deflate is 8
         return bytes;
     },
     "its gzip data is damaged (unknown compression method)"},
    {"GzipCheckWrong",
     [] {
         std::string bytes = whole();
         // A gzip file ends in four bytes of checksum and four of length, so the sixth byte from
         // the end lies in the checksum. The compressed data stays good and only the check fails.
         bytes[bytes.size() - 6] = static_cast<char>(bytes[bytes.size() - 6] ^ 1);
         return bytes;
     },
     "its gzip data is damaged (incorrect data check)"},
    {"NoHeader", [] { return gzipped(""); }, "it ends inside its header"},
    {"NoLayerCount", [] { return gzipped(Body().i32(-1).bytes); }, "it ends inside its header"},
    {"NoLayers", [] { return gzipped(Body().i32(-1).i32(0).bytes); },
     "it has 0 layers (1 to 9 allowed)"},
    {"TenLayers",
     [] {
         // All ten layers are complete, so the count alone is the reason to refuse.
         Body body;
         body.i32(-1).i32(10);
         for (int i = 0; i < 10; ++i) {
             body.i32(1).i32(1).cells(1);
         }
         return gzipped(body.bytes);
     },
     "it has 10 layers (1 to 9 allowed)"},
    {"NoSize", [] { return gzipped(Body().i32(-1).i32(1).i32(4).bytes); },
     "it ends inside the size of layer 1"},
    {"NoWidth", [] { return gzipped(oneLayer(0, 4, 0)); },
     "layer 1 is 0 x 4 (sides 1 to 1000 allowed)"},
    {"TooTall", [] { return gzipped(oneLayer(1, 1001, 0)); },
     "layer 1 is 1 x 1001 (sides 1 to 1000 allowed)"},
    {"NegativeWidth", [] { return gzipped(oneLayer(-3, 2, 0)); },
     "layer 1 is -3 x 2 (sides 1 to 1000 allowed)"},
    {"LayersOfTwoSizes",
     [] {
         // Both layers have two cells, so comparing the number of cells would miss the difference
         // between 2 x 1 and 1 x 2.
         return gzipped(Body().i32(-1).i32(2).i32(2).i32(1).cells(2).i32(1).i32(2).cells(2).bytes);
     },
     "layer 2 is 1 x 2 but layer 1 is 2 x 1"},
    {"LargestLayerOfOneCell", [] { return gzipped(oneLayer(1000, 1000, 1)); },
     "it ends inside layer 1"},
    {"CellsMissing", [] { return gzipped(oneLayer(4, 4, 15)); }, "it ends inside layer 1"},
    {"CellCutShort", [] { return gzipped(oneLayer(4, 4, 16).substr(0, 16 + 160 - 3)); },
     "it ends inside layer 1"},
    {"ByteTooMany", [] { return gzipped(oneLayer(4, 4, 16) + "x"); },
     "it holds more than its 1 layers of 4 x 4"},
    // A small file that inflates to 128 MB behind a one-cell picture, written
    // a megabyte at a time so that only the loader could hold it all.
    {"Bomb",
     [] {
         gzFile out = gzopen("bomb.gz", "wb");
         // The picture in front is complete, so the loader can refuse as soon as it meets data
         // beyond it.
         const std::string head = oneLayer(1, 1, 1);
         const std::string zeros(1u << 20, '\0');
         gzwrite(out, head.data(), static_cast<unsigned>(head.size()));
         for (int i = 0; i < 128; ++i) {
             gzwrite(out, zeros.data(), static_cast<unsigned>(zeros.size()));
         }
         gzclose(out);
         return readFile("bomb.gz");
     },
     "it holds more than its 1 layers of 1 x 1"},
    {"GlyphBeyondCp437",
     [] { return gzipped(Body().i32(-1).i32(1).i32(1).i32(1).cells(1, 256).bytes); },
     "layer 1 has glyph 256 at (0, 0), outside code page 437"},
};

class XpFileRefusalTest : public XpFileTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(XpFileRefusalTest, IsRefusedWithOneLineAndTheArtUntouched) {
    const Refusal& r = GetParam();
    // For a null function bad.xp is never created, which is the Missing row.
    if (r.bytes) {
        writeBytes("bad.xp", r.bytes());
    }
    // Known content to compare afterwards: a load that resized or cleared the art before finding
    // the error would lose the 'k' or the width of 2.
    CellArt art(2, 1);
    art.setCell(0, 1, 0, opaque(U'k', WHITE_RGB, BLACK_RGB));
    const std::size_t logged = logMessages().size();
    EXPECT_EQ(XpFile::load("bad.xp", art), -1);
    EXPECT_EQ(messagesSince(logged),
              std::vector<std::string>{"XpFile: cannot load 'bad.xp': " + r.message + "."});
    ASSERT_EQ(art.getWidth(), 2);
    EXPECT_EQ(art.getLayerCount(), 1);
    EXPECT_EQ(art.at(0, 1, 0).ch, U'k');
}

// The row names are used unchanged, so they may hold only letters, digits and underscores and must
// be unique.
INSTANTIATE_TEST_SUITE_P(Files, XpFileRefusalTest, ::testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return info.param.name; });

TEST_F(XpFileTest, AFolderIsNoFile) {
    std::filesystem::create_directory("folder.xp");
    CellArt art;
    const std::size_t logged = logMessages().size();
    EXPECT_EQ(XpFile::load("folder.xp", art), -1);
    // An ASSERT, because the next line reads the first message.
    ASSERT_EQ(messagesSince(logged).size(), 1u);
    // rfind with position 0 tests for a prefix. The reason that follows is left open.
    EXPECT_EQ(messagesSince(logged)[0].rfind("XpFile: cannot load 'folder.xp': ", 0), 0u);
    EXPECT_TRUE(art.isEmpty());
}

TEST_F(XpFileTest, SavesThatCannotBeDoneFailWithOneLine) {
    // A regular file in the place of a folder, so creating the folder for plain/inside.xp must
    // fail.
    writeBytes("plain", "a file, not a folder");
    struct Case {
        std::string path;
        CellArt art;
        std::string message;
    };
    // The second art has one cell, so it gets past the check for empty art and fails only at the
    // folder.
    const Case cases[] = {
        {"empty.xp", CellArt(), "XpFile: cannot save 'empty.xp': the art is empty."},
        {"plain/inside.xp", CellArt(1, 1),
         "XpFile: cannot save 'plain/inside.xp': cannot create the folder (Not a directory)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t logged = logMessages().size();
        EXPECT_EQ(XpFile::save(c.path, c.art), -1);
        EXPECT_EQ(messagesSince(logged), std::vector<std::string>{c.message});
        // A path that runs through a regular file counts as not existing, so this neither throws
        // nor fails for the second case.
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

} // namespace
} // namespace tq::test
