/*
 * Runs ResourceManager::loadSprite over a table of good and malformed sprite files and checks the
 * result code, the sprite count, the loaded sprite and the exact log lines. cases() builds the
 * rows, and the parameterized test puts each row's file in place, fills the placeholders in its
 * messages and compares. The SpriteTableTest cases cover files that cannot be opened, a full
 * table, duplicate labels and a restart after shutDown. Log checks work by difference: the message
 * count is taken before the call and only later lines are compared. The last test holds
 * leadingInteger to atoi and to its clamping at the int limits.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/LogManager.h"
#include "engine/display/Sprite.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/SpriteLoader.h"
#include "engine/types/Color.h"
#include "tests/support/ResourceTest.h"

namespace tq::test {
namespace {

// Ends in a slash because file names are appended to it directly.
const std::string SPRITES = std::string(TQ_FIXTURES_DIR) + "/sprites/";

// What a loaded sprite must report. An empty frame list marks a row that must fail, so a row that
// loads has to name at least one frame.
struct Shape {
    int width;
    int height;
    int slowdown;
    Color color;
    std::vector<std::string> frames; // each width x height characters, row after row
};

// Shared by several rows whose files must all load to this one sprite. A frame's rows are joined
// without a separator: "abc" over "def" at width 3 and height 2 is "abcdef".
const Shape TWO_FRAMES{3, 2, 4, YELLOW, {"abcdef", "ghijkl"}};

// Tells the test where the path points and what to create first: FIXTURE is read from the fixtures
// folder, the others lie in workDir, and MISSING creates nothing.
enum class Source { FIXTURE, GENERATED, DIRECTORY, MISSING };

// One row of the table. The name is the file name, part of the label and, with punctuation turned
// into underscores, the gtest name, so two names must still differ after that replacement.
struct Case {
    std::string name;
    Source source;
    std::string content; // for GENERATED
    // The log between the call and its result; "{file}" and "{label}" stand
    // for the row's file name and label.
    std::vector<std::string> messages;
    Shape shape; // when loaded
};

// gtest names the row instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Builds the whole expected line; it is compared character for character, so the wording must
// change together with the loader's.
std::string lineError(int line, const char* what) {
    return "ResourceManager: Error on line " + std::to_string(line) + ". Incorrect frame " + what +
           ".";
}

// The column starts at 1 and counts characters, not bytes: in the past-unicode row the two-byte é
// comes first and the bad sequence after it is reported at column 2.
std::string utf8Error(int line, int column) {
    return "ResourceManager: Error on line " + std::to_string(line) +
           ". Malformed UTF-8 at column " + std::to_string(column) + ".";
}

// The four header messages are fixed text, since they do not quote the value that was rejected.
const char* const LINE1 =
    "ResouceManager: Error on line 1. Expected positive integer number of frames.";
const char* const LINE2 = "ResouceManager: Error on line 2. Expected positive integer width.";
const char* const LINE3 = "ResouceManager: Error on line 3. Expected positive integer height.";
const char* const LINE4 = "ResouceManager: Error on line 4. Expected positive integer slowdown.";
// The placeholders are filled in by fill() when the row runs, because the full path is not known
// while the table is built.
const char* const LOADING = "ResourceManager: Loading '{label}' from file '{file}'.";
const char* const LOADED = "ResourceManager: Loaded sprite '{label}'.";
const char* const NOT_LOADED = "ResourceManager: Sprite '{label}' not loaded.";

// A good file logs exactly these two lines. The shape must hold frames, or the test would expect a
// failure.
Case loads(std::string name, Shape shape) {
    return {std::move(name), Source::FIXTURE, "", {LOADING, LOADED}, std::move(shape)};
}

// For files that are read but rejected: the reason stands between the loading line and the closing
// one. The empty shape at the end is what makes the test expect -1 and an empty table. Files
// refused before loading starts log a single line and are written out as full rows instead.
Case fails(std::string name, std::string why, Source source = Source::FIXTURE,
           std::string content = "") {
    return {std::move(name), source, std::move(content), {LOADING, std::move(why), NOT_LOADED}, {}};
}

std::vector<Case> cases() {
    // 1 << 20 is 1048576 characters, well below the cap of 4194304 bytes, so the files built from
    // these strings are read and then fail in parsing, not on their size.
    const std::string megabyte(1 << 20, 'x');
    const std::string megaColour(1 << 20, 'y');
    return {
        loads("ok-two-frames.txt", TWO_FRAMES),
        loads("ok-crlf.txt", TWO_FRAMES),
        loads("ok-extra-lines.txt", TWO_FRAMES),
        loads("ok-frames-word.txt", {2, 1, 1, CYAN, {"<>", "><", "<>"}}),
        loads("ok-no-final-lf.txt", {4, 1, 2, WHITE, {" a b"}}),
        fails("line1-zero.txt", LINE1),
        fails("line1-negative.txt", LINE1),
        fails("line1-empty.txt", LINE1),
        fails("empty.txt", LINE1),
        fails("binary-junk.bin", LINE1),
        fails("header-overflow-negative.txt", LINE1),
        fails("line2-word.txt", LINE2),
        fails("ends-after-line1-lf.txt", LINE2),
        fails("ends-after-line1-no-lf.txt", LINE2),
        fails("line3-zero.txt", LINE3),
        fails("line4-negative.txt", LINE4),
        fails("color-capital.txt", "ResourceManager: Error on line 5. Yellow unknown color."),
        fails("color-trailing-blank.txt",
              "ResourceManager: Error on line 5. yellow  unknown color."),
        fails("short-file-line9.txt", lineError(9, "height")),
        fails("blank-between-frames.txt", lineError(8, "height")),
        fails("short-frame-line7.txt", lineError(7, "width")),
        fails("long-frame-line8.txt", lineError(8, "width")),
        // A CR that ends the file without an LF is a character of the line.
        fails("cr-at-end-of-file.txt", lineError(6, "width")),
        // Text after a NUL byte is absent: a line that starts with one is empty.
        fails("nul-in-frame-line.txt", lineError(6, "width")),
        fails("nul-starts-frame-line.txt", lineError(6, "height")),
        // Counts beyond the file fail at the first missing line, without
        // reserving room for the promised frames first.
        fails("huge-frame-count.txt", lineError(10, "height")),
        fails("header-overflow-frames.txt", lineError(10, "height")),
        fails("header-overflow-width.txt", lineError(6, "width")),
        fails("megabyte-frame-line.txt", lineError(6, "width"), Source::GENERATED,
              "1\n3\n1\n1\nred\n" + megabyte + "\n"),
        fails("megabyte-colour-line.txt",
              "ResourceManager: Error on line 5. " + megaColour + " unknown color.",
              Source::GENERATED, "1\n1\n1\n1\n" + megaColour + "\nx\n"),
        // Read whole up to a cap: one endless line cannot take the memory.
        {"over-the-cap.txt",
         Source::GENERATED,
         "1\n" + std::string(MAX_SPRITE_BYTES, '1') + "\n",
         {"ResourceManager: Sprite file '{file}' not read: it is larger than 4194304 bytes."},
         {}},
        {"at-the-cap.txt",
         Source::GENERATED,
         [] {
             // The header and both rows take 23 bytes and line feeds fill up the rest, so the file
             // is exactly MAX_SPRITE_BYTES long. It must load, which shows that the cap itself is
             // allowed and that blank lines after the last frame are ignored.
             std::string text = "1\n3\n2\n4\nyellow\nabc\ndef\n";
             return text + std::string(MAX_SPRITE_BYTES - text.size(), '\n');
         }(),
         {LOADING, LOADED},
         {3, 2, 4, YELLOW, {"abcdef"}}},
        // UTF-8: a character is a code point, whatever its length in bytes.
        loads("ok-utf8-art.txt", {4,
                                  2,
                                  3,
                                  WHITE,
                                  {"\u2554\u2550\u2550\u2557\u255a\u2550\u2550\u255d",
                                   "\u2591\u2592\u2593\u2588caf\u00e9"}}),
        loads("ok-byte-order-mark.txt", TWO_FRAMES),
        fails("latin1-line6.txt", utf8Error(6, 1)),
        fails("bytes-counted-as-width.txt", lineError(6, "width"), Source::GENERATED,
              "1\n6\n1\n1\nred\n\u2554\u2550\u2557\n"),
        fails("cut-off-in-line7.txt", utf8Error(7, 3), Source::GENERATED,
              "1\n3\n2\n1\nred\nabc\nab\xe2\x82\n"),
        fails("overlong.txt", utf8Error(6, 2), Source::GENERATED, "1\n3\n1\n1\nred\na\xc0\xaf\n"),
        fails("surrogate.txt", utf8Error(6, 1), Source::GENERATED,
              "1\n1\n1\n1\nred\n\xed\xa0\x80\n"),
        fails("past-unicode.txt", utf8Error(6, 2), Source::GENERATED,
              "1\n2\n1\n1\nred\n\u00e9\xf4\x90\x80\x80\n"),
        // The mark is skipped only where it starts the file.
        fails("mark-twice.txt", LINE1, Source::GENERATED,
              "\xef\xbb\xbf\xef\xbb\xbf"
              "1\n1\n1\n1\nred\nx\n"),
        fails("mark-before-width.txt", LINE2, Source::GENERATED,
              "1\n\xef\xbb\xbf"
              "1\n1\n1\nred\nx\n"),
        {"a-directory", Source::DIRECTORY, "", {"ResourceManager: Unable to open file {file}"}, {}},
        {"missing.txt", Source::MISSING, "", {"ResourceManager: Unable to open file {file}"}, {}},
    };
}

// Replaces each occurrence of both placeholders, the file first and then the label; text without
// placeholders comes back unchanged.
std::string fill(std::string text, const std::string& file, const std::string& label) {
    for (const auto& [key, value] :
         {std::pair{std::string("{file}"), file}, std::pair{std::string("{label}"), label}}) {
        // The search resumes behind the inserted value. Starting over at the same place would
        // never end for a value that contains its own key.
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + value.size())) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

class SpriteFileTest : public ResourceTest, public ::testing::WithParamInterface<Case> {};

// The message list is compared whole, so an extra, missing or reordered line fails as well. The
// sprite count of 1 or 0 relies on each row starting with an empty table.
TEST_P(SpriteFileTest, LoadsOrFailsWithExactLog) {
    const Case& row = GetParam();
    std::string file;
    switch (row.source) {
    case Source::FIXTURE: file = SPRITES + row.name; break;
    case Source::GENERATED:
        file = (workDir / row.name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader reads it. Binary mode keeps the bytes as the row gives them.
        std::ofstream(file, std::ios::binary) << row.content;
        break;
    case Source::DIRECTORY:
        file = (workDir / row.name).string();
        std::filesystem::create_directory(file);
        break;
    case Source::MISSING: file = (workDir / row.name).string(); break;
    }
    // Differs from the file path, so a log line that swapped the two would not match.
    const std::string label = "label-" + row.name;
    ResourceManager& resources = ResourceManager::getInstance();
    const std::size_t before = logMessages().size();

    const int result = resources.loadSprite(file, label);

    std::vector<std::string> expected;
    for (const std::string& message : row.messages) {
        expected.push_back(fill(message, file, label));
    }
    EXPECT_EQ(messagesSince(before), expected);
    // Derived from the shape rather than stored in the row, so the expected result and the
    // expected sprite cannot contradict each other.
    const bool loaded = !row.shape.frames.empty();
    EXPECT_EQ(result, loaded ? 0 : -1);
    EXPECT_EQ(resources.getSpriteCount(), loaded ? 1 : 0);
    // A failed row has no sprite to inspect, and its shape holds only defaults.
    if (!loaded) {
        return;
    }
    const Sprite* sprite = resources.getSprite(label);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getLabel(), label);
    EXPECT_EQ(sprite->getWidth(), row.shape.width);
    EXPECT_EQ(sprite->getHeight(), row.shape.height);
    EXPECT_EQ(sprite->getSlowdown(), row.shape.slowdown);
    EXPECT_EQ(sprite->getColor(), row.shape.color);
    const int frames = static_cast<int>(row.shape.frames.size());
    EXPECT_EQ(sprite->getMaxFrameCount(), frames);
    // An ASSERT, unlike the line before it, because the loop below reads that many frames from the
    // sprite.
    ASSERT_EQ(sprite->getFrameCount(), frames);
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(sprite->getFrame(i).getText(), row.shape.frames[static_cast<std::size_t>(i)]);
        // There is one cell per character, whatever its length in bytes. The first frame of
        // ok-utf8-art.txt has 8 characters of three bytes each, so it must give 4 x 2 = 8 cells,
        // not 24.
        EXPECT_EQ(sprite->getFrame(i).getCells().size(),
                  static_cast<std::size_t>(row.shape.width * row.shape.height));
        EXPECT_EQ(sprite->getFrame(i).getWidth(), row.shape.width);
        EXPECT_EQ(sprite->getFrame(i).getHeight(), row.shape.height);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SpriteFileTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // gtest accepts only letters, digits and underscores here:
                                 // "ok-crlf.txt" becomes "ok_crlf_txt". The cast matters because
                                 // isalnum is undefined for negative char values.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

using SpriteTableTest = ResourceTest;

// The copy has good content, so only its permissions can make the load fail, and the log line is
// the same as for a missing file.
TEST_F(SpriteTableTest, UnreadableFileCannotBeOpened) {
    // Permission bits do not stop root, so the load would succeed there and the test would fail
    // for no fault of the loader.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const std::string file = (workDir / "locked.txt").string();
    std::filesystem::copy_file(SPRITES + "ok-two-frames.txt", file);
    std::filesystem::permissions(file, std::filesystem::perms::none);
    const std::size_t before = logMessages().size();
    EXPECT_EQ(ResourceManager::getInstance().loadSprite(file, "locked"), -1);
    EXPECT_EQ(messagesSince(before),
              std::vector<std::string>{"ResourceManager: Unable to open file " + file});
}

TEST_F(SpriteTableTest, SpecialFilesAreNotOpened) {
    // A FIFO would block the loader and a device would feed it forever.
    const std::string fifo = (workDir / "pipe.txt").string();
    // Mode 0600 lets the owner read and write the pipe, so its permissions cannot be the reason
    // for the refusal. No writer ever opens it, so a loader that did a plain blocking open would
    // hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& file : {fifo, std::string("/dev/zero")}) {
        const std::size_t before = logMessages().size();
        EXPECT_EQ(ResourceManager::getInstance().loadSprite(file, "special"), -1);
        EXPECT_EQ(messagesSince(before),
                  std::vector<std::string>{"ResourceManager: Unable to open file " + file});
    }
}

// The table must be checked before the file is touched, which the log reveals: only the line about
// the full array may appear.
TEST_F(SpriteTableTest, FullTableRefusesWithoutOpeningTheFile) {
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string good = SPRITES + "ok-two-frames.txt";
    // One file can fill the whole table because only the labels have to differ for the lookup
    // below.
    for (int i = 0; i < MAX_SPRITES; ++i) {
        ASSERT_EQ(resources.loadSprite(good, "s" + std::to_string(i)), 0) << i;
    }
    const std::size_t before = logMessages().size();
    // A missing file: opening it would log "Unable to open file".
    EXPECT_EQ(resources.loadSprite("no-such-file.txt", "extra"), -1);
    EXPECT_EQ(messagesSince(before),
              std::vector<std::string>{"ResouceManager: Sprite array full."});
    EXPECT_EQ(resources.getSpriteCount(), MAX_SPRITES);
    // Labels start at s0, so finding s499 also requires a capacity of at least 500.
    EXPECT_NE(resources.getSprite("s499"), nullptr);
}

// A second sprite under a used label is accepted and takes an entry of its own, but lookup keeps
// returning the one loaded first.
TEST_F(SpriteTableTest, LookupFindsFirstOfDuplicateLabelsAndLogsMisses) {
    ResourceManager& resources = ResourceManager::getInstance();
    ASSERT_EQ(resources.loadSprite(SPRITES + "ok-two-frames.txt", "fish"), 0);
    ASSERT_EQ(resources.loadSprite(SPRITES + "ok-frames-word.txt", "fish"), 0);
    EXPECT_EQ(resources.getSpriteCount(), 2);
    const Sprite* fish = resources.getSprite("fish");
    ASSERT_NE(fish, nullptr);
    // Width 3 and yellow belong to the first file; the second has width 2 and is cyan.
    EXPECT_EQ(fish->getWidth(), 3);
    EXPECT_EQ(fish->getColor(), YELLOW);

    // Labels are exact bytes, and a label is text, never a format.
    for (const std::string label : {"Fish", "fish ", "fi", "%s%n%d"}) {
        const std::size_t before = logMessages().size();
        EXPECT_EQ(resources.getSprite(label), nullptr) << label;
        EXPECT_EQ(messagesSince(before),
                  std::vector<std::string>{"ResourceManager: Sprite '" + label + "' not found."});
    }
}

// Two sprites are loaded before the shutdown so that a count or an entry left over from them would
// show after the restart.
TEST_F(SpriteTableTest, ShutDownEmptiesTheTableAndLoadingStartsAgainAtEntryZero) {
    ResourceManager& resources = ResourceManager::getInstance();
    ASSERT_EQ(resources.loadSprite(SPRITES + "ok-two-frames.txt", "old"), 0);
    ASSERT_EQ(resources.loadSprite(SPRITES + "ok-frames-word.txt", "older"), 0);
    resources.shutDown();
    EXPECT_EQ(resources.getSpriteCount(), 0);
    // The shutdown line has to be the last one, with nothing logged after it.
    EXPECT_EQ(logMessages().back(), "ResourceManager shutdown");
    EXPECT_FALSE(resources.isStarted());

    // The manager has to be started again before it can take new sprites.
    resources.startUp();
    EXPECT_EQ(resources.getSpriteCount(), 0);
    ASSERT_EQ(resources.loadSprite(SPRITES + "ok-frames-word.txt", "new"), 0);
    EXPECT_EQ(resources.getSpriteCount(), 1);
    EXPECT_EQ(resources.getSprite("old"), nullptr);
    ASSERT_NE(resources.getSprite("new"), nullptr);
    // Three frames identify ok-frames-word.txt, as the other file has two. A lookup that returned
    // the old first entry would give 2.
    EXPECT_EQ(resources.getSprite("new")->getFrameCount(), 3);
}

TEST(LeadingIntegerTest, ReadsLikeAtoiAndClampsWhatDoesNotFit) {
    for (const std::string line :
         {"0",       "42",         "  7",  "\t-3", "+5",   "4 frames",   "frames",
          "",        "-",          "+-3",  "--3",  " + 3", "2147483647", "-2147483648",
          " 00012x", "\n\v\f\r 9", "12\r", "3.9",  "0x1F", "-0"}) {
        // atoi serves as the reference, which works only while the value fits an int, as its
        // behaviour is undefined beyond that. Both int limits are still in this list.
        EXPECT_EQ(leadingInteger(line), std::atoi(line.c_str())) << '"' << line << '"';
    }
    // Values outside int need written results. 4294967297 is 2^32 + 1, so cutting it to 32 bits
    // would give 1 instead of INT_MAX. The row of leading zeros shows that the value decides about
    // clamping, not the number of digits.
    const std::pair<std::string, int> clamped[] = {
        {"2147483648", INT_MAX},
        {"99999999999999999999999999999", INT_MAX},
        {"  +4294967297 frames", INT_MAX},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999999999", INT_MIN},
        {"000000000000000000000000000000017", 17},
    };
    for (const auto& [line, value] : clamped) {
        EXPECT_EQ(leadingInteger(line), value) << line;
    }
}

} // namespace
} // namespace tq::test
