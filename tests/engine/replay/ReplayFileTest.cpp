/*
 * Checks the text format of recordings from both ends: ReplayFile's text functions write it line
 * by line, and parse reads it back or refuses it with one reason. A file is six header lines, then
 * events, values and checks in frame order, then an end line that carries a checksum. Within a
 * frame events come first, then values, then the check, which closes the frame. A file without its
 * end line counts up to its last check. Most tests extend HEADER and pass the text through sealed,
 * so that a matching checksum lets the parser get to the content under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/replay/ReplayFile.h"
#include "engine/replay/WorldHash.h"
#include "engine/types/Input.h"

namespace tq::test {
namespace {

using Kind = platform::InputEvent::Kind;

const std::string HEADER = "tesselink-replay 1\nengine 1.0.0\ngame demo\ngrid 78 24\nseed 7\n"
                           "check-every 30\n";

// A file of the given text with its end line, checksum and all.
std::string sealed(const std::string& text, long long frame = 60,
                   std::uint64_t hash = 0x0123456789abcdefULL) {
    // The sum covers the text before the end line and not the end line, which has to hold it. Text
    // altered after sealing therefore no longer matches.
    Fnv1a sum;
    sum.add(text.data(), text.size());
    return text + ReplayFile::endText(frame, hash, sum.value());
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackTheSame) {
    std::vector<platform::InputEvent> input(9);
    input[0].kind = Kind::KEY_PRESSED;
    input[0].key = KeyboardKey::P;
    input[1].kind = Kind::KEY_RELEASED;
    // A key the engine has no name for must be written and read like the others, not dropped.
    input[1].key = KeyboardKey::UNDEFINED;
    input[2].kind = Kind::MOUSE_MOVED;
    // Fractional and negative, so a position cannot be stored as a whole cell or as an unsigned
    // number.
    input[2].position = Vector(12.3456789f, -0.5f);
    input[3].kind = Kind::MOUSE_PRESSED;
    input[3].position = Vector(77.0f, 23.0f);
    input[3].button = MouseButton::RIGHT;
    input[4].kind = Kind::FOCUS_LOST;
    input[5].kind = Kind::STOP_REQUESTED;
    // The keys added last, and characters typed.
    input[6].kind = Kind::KEY_PRESSED;
    input[6].key = LAST_KEYBOARD_KEY;
    input[7].kind = Kind::TEXT_ENTERED;
    input[7].character = U'>';
    input[8].kind = Kind::TEXT_ENTERED;
    input[8].character = 0x1f642;
    // 4294967295 is the largest seed the format takes; the damaged files below include one with
    // 4294967296.
    std::string text = ReplayFile::headerText("1.0.0", "demo", 78, 24, 4294967295u, 30);
    long long frame = 1;
    for (const platform::InputEvent& event : input) {
        // One event per frame, 1 to 9, so the event at index i must read back with frame i + 1.
        text += ReplayFile::eventText(frame++, event);
    }
    ReplayFile::Check check;
    check.frame = 30;
    check.hash = 0xfedcba9876543210ULL;
    // Both ends of the 16-bit range and a value between. The second check has no objects and must
    // come back with an empty list, not with a single digest of zero.
    check.objects = {0x0000, 0xffff, 0x1a2b};
    text += ReplayFile::checkText(check);
    ReplayFile::Check empty;
    empty.frame = 60;
    text += ReplayFile::checkText(empty);

    ReplayFile file;
    std::string error;
    // The end at 61 is one frame past the check at 60, well inside the interval of 30.
    ASSERT_EQ(ReplayFile::parse(sealed(text, 61), file, error), 0) << error;
    EXPECT_EQ(file.engineVersion, "1.0.0");
    EXPECT_EQ(file.game, "demo");
    EXPECT_EQ(file.columns, 78);
    EXPECT_EQ(file.rows, 24);
    EXPECT_EQ(file.seed, 4294967295u);
    EXPECT_EQ(file.checkEvery, 30);
    ASSERT_EQ(file.events.size(), input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file.events[i].frame, static_cast<long long>(i + 1));
        // Key, position and character are compared for every kind, so a field that a kind does not
        // use has to read back as its default. The button is compared just for the press, the one
        // event here that sets it.
        EXPECT_EQ(file.events[i].input.kind, input[i].kind);
        EXPECT_EQ(file.events[i].input.key, input[i].key);
        EXPECT_EQ(file.events[i].input.position, input[i].position);
        EXPECT_EQ(file.events[i].input.character, input[i].character);
        if (input[i].kind == Kind::MOUSE_PRESSED) {
            EXPECT_EQ(file.events[i].input.button, input[i].button);
        }
    }
    ASSERT_EQ(file.checks.size(), 2u);
    EXPECT_EQ(file.checks[0].hash, check.hash);
    EXPECT_EQ(file.checks[0].objects, check.objects);
    EXPECT_TRUE(file.checks[1].objects.empty());
    EXPECT_EQ(file.endFrame, 61);
    EXPECT_EQ(file.endHash, 0x0123456789abcdefULL);
}

// A game's values: signed 64 bits, or gone; a recording cut short keeps
// those up to its last check.
TEST(ReplayFileTest, GameValuesReadBackTheSame) {
    // Holds both limits of signed 64 bits. The lowest is written as a subtraction because
    // 9223372036854775808 does not fit a long long literal. An entry with given false is a value
    // that is gone, written as "-" in place of a number.
    const std::vector<ReplayFile::Value> values = {
        {1, "score", true, 0},
        {1, "board", true, -9223372036854775807LL - 1},
        {2, "level", true, 9223372036854775807LL},
        {30, "score", false, 0},
        {31, "score", true, -12},
    };
    std::string text = HEADER;
    for (const ReplayFile::Value& value : values) {
        text += ReplayFile::valueText(value);
        // The check must follow the value of its own frame and precede the one of frame 31, since
        // records for a frame are refused once its check has been read. It is also the point to
        // which the copy without an end line is kept.
        if (value.frame == 30) {
            text += "c 30 0000000000000001 -\n";
        }
    }
    // Pins the exact text, so that a writer and a reader that changed together could not pass
    // unnoticed.
    EXPECT_NE(text.find("\nv 1 board -9223372036854775808\nv 2 level 9223372036854775807\n"
                        "v 30 score -\nc 30"),
              std::string::npos);
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete);
        ReplayFile file;
        std::string error;
        ASSERT_EQ(ReplayFile::parse(complete ? sealed(text, 31) : text, file, error), 0) << error;
        // Without the end line the value at frame 31 lies past the check at 30 and is dropped,
        // which leaves four of the five.
        const std::size_t kept = complete ? values.size() : values.size() - 1;
        ASSERT_EQ(file.values.size(), kept);
        for (std::size_t i = 0; i < kept; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(file.values[i].frame, values[i].frame);
            EXPECT_EQ(file.values[i].name, values[i].name);
            EXPECT_EQ(file.values[i].given, values[i].given);
            EXPECT_EQ(file.values[i].value, values[i].value);
        }
    }
}

TEST(ReplayFileTest, HashesAreSixteenLowerCaseHexDigits) {
    EXPECT_EQ(ReplayFile::hashText(0), "0000000000000000");
    EXPECT_EQ(ReplayFile::hashText(0x1f), "000000000000001f");
    EXPECT_EQ(ReplayFile::hashText(0xfedcba9876543210ULL), "fedcba9876543210");
    // The end line holds the last frame in decimal, then the world's hash, then the checksum, both
    // padded to sixteen digits.
    EXPECT_EQ(ReplayFile::endText(2, 0xabULL, 0x10ULL),
              "end 2 00000000000000ab 0000000000000010\n");
}

TEST(ReplayFileTest, UnrecordedEventsWriteNothing) {
    // A default event is of a kind that recordings do not keep. The empty text lets a caller
    // append the result without asking about the kind first.
    platform::InputEvent other;
    EXPECT_EQ(ReplayFile::eventText(3, other), "");
}

// Any character a game can be typed reads back as itself; what the input
// manager would drop is left out rather than written as a line the reader
// refuses.
TEST(ReplayFileTest, EveryTypedCodePointRoundTripsAndNoOtherIsWritten) {
    // The edges of what can be typed: space and 0x7e on either side of plain ASCII, 0xa0 just
    // after the second block of controls, 0xd7ff and 0xe000 around the surrogates, 0xffff and
    // 0x10000 where four hex digits run out, and 0x10ffff, the last code point.
    std::vector<char32_t> typed = {0x20,   0x7e,   0xa0,   0xe9,    0x2500,  0xd7ff,
                                   0xe000, 0xfffd, 0xffff, 0x10000, 0x1f41f, 0x10ffff};
    // Samples the rest of Unicode. A step of 4099, three more than 4096, makes the low digits vary
    // from one sample to the next instead of repeating.
    for (char32_t c = 0x21; c < 0x10ffff; c += 4099) {
        if (isTypedCharacter(c)) {
            typed.push_back(c);
        }
    }
    std::string text = HEADER;
    for (const char32_t c : typed) {
        platform::InputEvent event;
        event.kind = Kind::TEXT_ENTERED;
        event.character = c;
        // All events share frame 1: the order rule refuses a frame that goes back, not one that
        // repeats.
        text += ReplayFile::eventText(1, event);
    }
    ReplayFile file;
    std::string error;
    // The end may fall on the same frame as the last check, here 30.
    ASSERT_EQ(ReplayFile::parse(sealed(text + "c 30 0000000000000001 -\n", 30), file, error), 0)
        << error;
    ASSERT_EQ(file.events.size(), typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(file.events[i].input.kind, Kind::TEXT_ENTERED) << i;
        EXPECT_EQ(file.events[i].input.character, typed[i])
            << std::hex << static_cast<unsigned long>(typed[i]);
    }
    // Control characters from both blocks and 0x7f, the first and last surrogate, and numbers
    // beyond 0x10ffff. Each is spelled char32_t(...) because a braced list in a range for needs
    // elements of a single type.
    for (const char32_t c : {char32_t(0x00), char32_t(0x0d), char32_t(0x1f), char32_t(0x7f),
                             char32_t(0x85), char32_t(0x9f), char32_t(0xd800), char32_t(0xdfff),
                             char32_t(0x110000), char32_t(0xffffffff)}) {
        platform::InputEvent event;
        event.kind = Kind::TEXT_ENTERED;
        event.character = c;
        EXPECT_EQ(ReplayFile::eventText(1, event), "") << std::hex << static_cast<unsigned long>(c);
    }
}

// Every fault refuses the whole file with a reason naming the line.
TEST(ReplayFileTest, RefusesDamagedFilesNamingTheFault) {
    // The undamaged file, from which some cases are made and which must itself be accepted at the
    // end of the test.
    const std::string good = sealed(HEADER + "e 1 kp 15\nc 30 0000000000000001 abcd\n");
    struct Case {
        const char* name;
        // A std::string and not a C string, because one case has a zero byte inside its text and
        // would be cut there.
        std::string text;
        // A part of the expected message. The return value alone could not tell the intended fault
        // from another one in the same file.
        const char* reason;
    };
    // Faults inside records are sealed, so the checksum is right and the record itself has to be
    // refused; cases about a missing end line are left unsealed. A whole line after the last check
    // must still be readable, as "damaged before the cut" shows, although the file has no end.
    // Sealed files end at frame 60 unless told otherwise, which is why a record for frame 70 comes
    // after the end, and why 61 is given where the end must be one frame too far from the check at
    // 30.
    const std::vector<Case> cases = {
        {"empty", "", "line 0: the file is empty"},
        {"another file", "hello\n", "line 1: not a Tesselink replay"},
        {"newer version", "tesselink-replay 2\n",
         "line 1: format version 2, this engine reads version 1"},
        {"truncated header", HEADER.substr(0, 40), "unterminated"},
        {"cut short before a check", HEADER + "e 1 kp 15\ne 2 k",
         "line 8: the file ends without its \"end\" line and holds no check to play to"},
        {"without end", HEADER + "e 1 kp 15\n", "ends without its \"end\" line"},
        {"damaged before the cut", HEADER + "c 30 0000000000000001 -\ne 31 zz\n",
         "line 8: unreadable event"},
        {"corrupted byte",
         [&] {
             std::string text = good;
             // The event line is 10 bytes long, and byte 8 of the check line is the fourth digit
             // of its hash. Turning that 0 into 6 leaves a well-formed line, so nothing but the
             // checksum can notice.
             text[HEADER.size() + 10 + 8] = '6';
             return text;
         }(),
         "checksum"},
        {"text after end", good + "e 70 kp 1\n", "text after the \"end\" line"},
        {"missing header line", sealed("tesselink-replay 1\nengine 1.0.0\ngrid 78 24\n"),
         "line 3: expected \"game NAME\""},
        {"grid of zero", sealed("tesselink-replay 1\nengine 1\ngame g\ngrid 0 24\n"), "line 4"},
        {"seed too large",
         sealed("tesselink-replay 1\nengine 1\ngame g\ngrid 78 24\nseed 4294967296\n"), "line 5"},
        {"signed number", sealed(HEADER + "e +1 kp 15\n"), "line 7: expected a record"},
        {"leading zero", sealed(HEADER + "e 01 kp 15\n"), "line 7"},
        {"frame zero", sealed(HEADER + "e 0 kp 15\n"), "out of order"},
        {"events out of order", sealed(HEADER + "e 5 kp 15\ne 4 kr 15\n"),
         "line 8: event for frame 4 out of order"},
        {"event before its check", sealed(HEADER + "c 30 0000000000000001 -\ne 30 kp 1\n"),
         "line 8: event for frame 30 out of order"},
        {"checks out of order",
         sealed(HEADER + "c 60 0000000000000001 -\nc 30 0000000000000001 -\n"), "out of order"},
        {"check off the interval", sealed(HEADER + "c 31 0000000000000001 -\n"), "check interval"},
        {"a check left out",
         sealed(HEADER + "c 30 0000000000000001 -\nc 90 0000000000000001 -\n", 90),
         "line 8: check for frame 90 out of order (expected frame 60)"},
        {"no checks",
         sealed("tesselink-replay 1\nengine 1\ngame g\ngrid 1 1\nseed 0\n"
                "check-every 0\n",
                1000000000),
         "line 6: expected \"check-every FRAMES\" from 1 to 3600"},
        {"checks too far apart",
         sealed("tesselink-replay 1\nengine 1\ngame g\ngrid 1 1\nseed 0\ncheck-every 3601\n", 3601),
         "line 6"},
        {"end long after the last check", sealed(HEADER + "c 30 0000000000000001 -\n", 61),
         "line 8: the end is more than one check interval after the last check"},
        {"end long after the start", sealed(HEADER, 1000000000), "line 7: the end is more"},
        {"end before a record", sealed(HEADER + "e 70 kp 15\n"), "the end comes before"},
        {"key out of range", sealed(HEADER + "e 1 kp 999\n"), "unreadable event"},
        {"unknown event", sealed(HEADER + "e 1 zz\n"), "unreadable event"},
        {"missing coordinate", sealed(HEADER + "e 1 mm 3\n"), "unreadable event"},
        {"not a number", sealed(HEADER + "e 1 mm nan 3\n"), "unreadable event"},
        {"far outside", sealed(HEADER + "e 1 mm 1e30 3\n"), "unreadable event"},
        {"button out of range", sealed(HEADER + "e 1 mp 3 4 3\n"), "unreadable event"},
        {"control character typed", sealed(HEADER + "e 1 tx 13\n"), "unreadable event"},
        {"no character typed", sealed(HEADER + "e 1 tx\n"), "unreadable event"},
        {"beyond Unicode", sealed(HEADER + "e 1 tx 1114112\n"), "unreadable event"},
        {"short hash", sealed(HEADER + "c 30 00000001 -\n"), "unreadable check"},
        {"upper-case hash", sealed(HEADER + "c 30 000000000000000A -\n"), "unreadable check"},
        {"ragged digests", sealed(HEADER + "c 30 0000000000000001 abc\n"), "unreadable check"},
        {"unknown record", sealed(HEADER + "x 1\n"), "line 7: unknown record \"x\""},
        {"stray space", sealed(HEADER + "e 1  kp 15\n"), "stray space"},
        {"carriage return", sealed(HEADER + "e 1\rkp 15\n"), "control"},
        {"carriage return before the end", sealed(HEADER + "e 1 kp 15\r\r\n"), "control"},
        {"nul byte", sealed(HEADER + std::string("e 1 kp 15\0\n", 11)), "control"},
        {"value without a number", sealed(HEADER + "v 1 score\n"), "line 7: unreadable value"},
        {"value not a number", sealed(HEADER + "v 1 score 1x\n"), "unreadable value"},
        {"value with a plus", sealed(HEADER + "v 1 score +1\n"), "unreadable value"},
        {"value minus zero", sealed(HEADER + "v 1 score -0\n"), "unreadable value"},
        {"value with a leading zero", sealed(HEADER + "v 1 score 07\n"), "unreadable value"},
        {"value past 64 bits", sealed(HEADER + "v 1 score 9223372036854775808\n"),
         "unreadable value"},
        {"value below 64 bits", sealed(HEADER + "v 1 score -9223372036854775809\n"),
         "unreadable value"},
        {"value named with a control byte", sealed(HEADER + "v 1 sc\x7fore 1\n"), "control"},
        {"value twice in a frame", sealed(HEADER + "v 2 score 1\nv 2 score 2\n"),
         "line 8: value 'score' twice for frame 2"},
        {"values out of order", sealed(HEADER + "v 5 a 1\nv 4 a 2\n"),
         "line 8: value for frame 4 out of order"},
        {"value after its check", sealed(HEADER + "c 30 0000000000000001 -\nv 30 a 1\n"),
         "line 8: value for frame 30 out of order"},
        {"event after its frame's values", sealed(HEADER + "v 2 a 1\ne 2 kp 1\n"),
         "line 8: event for frame 2 out of order"},
        {"end before a value", sealed(HEADER + "v 70 a 1\n"), "the end comes before"},
        {"too many value names",
         [] {
             std::string text = HEADER;
             for (int i = 0; i <= 64; ++i) {
                 text += "v 1 n" + std::to_string(i) + " 0\n";
             }
             return sealed(text);
         }(),
         "line 71: more than 64 value names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayFile file;
        // A marker that must survive: parse may not leave a half-read file in the caller's object
        // when it fails.
        file.game = "untouched";
        std::string error;
        EXPECT_EQ(ReplayFile::parse(c.text, file, error), -1);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The reason has to stay on one line, even when it quotes text from the file.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(file.game, "untouched");
    }
    ReplayFile file;
    std::string error;
    EXPECT_EQ(ReplayFile::parse(good, file, error), 0) << error;
}

// Line ends of another system read, and sum, as the lines they end.
TEST(ReplayFileTest, ReadsLinesEndedByCarriageReturnAndLineFeed) {
    // Sealed while the lines still end in a line feed alone, so the checksum can match below only
    // if the parser leaves the carriage returns out of the sum.
    const std::string lf = sealed(HEADER + "e 1 kp 15\nc 30 0000000000000001 abcd\ne 31 kr 15\n");
    std::string crlf;
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    std::string mixed = lf;
    // Puts one carriage return before the line feed that ends the header's last line. Line ends
    // are thus judged line by line and not once for the whole file, and the number 30 before it
    // must still be read.
    mixed.insert(HEADER.size() - 1, "\r");
    for (const std::string& text : {crlf, mixed}) {
        ReplayFile file;
        std::string error;
        ASSERT_EQ(ReplayFile::parse(text, file, error), 0) << error;
        EXPECT_EQ(file.checkEvery, 30);
        ASSERT_EQ(file.events.size(), 2u);
        EXPECT_EQ(file.events[1].input.kind, Kind::KEY_RELEASED);
        EXPECT_EQ(file.endFrame, 60);
        EXPECT_TRUE(file.complete);
    }
}

// A recording whose program was killed reads up to its last check; what
// follows the check, a whole line or half of one, is left out.
TEST(ReplayFileTest, ARecordingWithoutItsEndReadsToItsLastCheck) {
    // The last record, for frame 61, comes after the check at 60 and is whole and valid, yet has
    // to be dropped: no check vouches for that frame.
    const std::string body = HEADER + "e 1 kp 15\nc 30 0000000000000001 abcd\ne 31 kr 15\n" +
                             "c 60 0000000000000002 -\ne 61 kp 3\n";
    const std::string good = sealed(body, 70);
    // What follows the check is in turn nothing more than that event, half an event, an end line
    // lacking just its line feed, and half a check. The third shows that an end line counts only
    // when its line is finished, even with all its digits there.
    const std::vector<std::string> cases = {
        body,
        body + "e 62 mm 3",
        good.substr(0, good.size() - 1),
        body + "c 90 00000000",
    };
    for (const std::string& text : cases) {
        // Each text starts with body, so the trace shows only what was added to it; for the first
        // case that is nothing.
        SCOPED_TRACE(text.substr(body.size()));
        ReplayFile file;
        std::string error;
        ASSERT_EQ(ReplayFile::parse(text, file, error), 0) << error;
        EXPECT_FALSE(file.complete);
        // Frame and hash are taken from the last check. Had the end line been used, the frame
        // would be 70.
        EXPECT_EQ(file.endFrame, 60);
        EXPECT_EQ(file.endHash, 2u);
        EXPECT_EQ(file.checks.size(), 2u);
        ASSERT_EQ(file.events.size(), 2u);
        EXPECT_EQ(file.events.back().frame, 31);
    }
}

TEST(ReplayFileTest, NamesAreOneWordOfPrintableCharacters) {
    // Names stand as single words in lines whose fields are split by spaces, so a blank inside one
    // would read as an extra field. An empty name and one of 65 characters are refused too.
    EXPECT_TRUE(ReplayFile::isValidName("fishing"));
    EXPECT_TRUE(ReplayFile::isValidName("1.2.3-rc1"));
    EXPECT_FALSE(ReplayFile::isValidName(""));
    EXPECT_FALSE(ReplayFile::isValidName("two words"));
    EXPECT_FALSE(ReplayFile::isValidName("tab\there"));
    EXPECT_FALSE(ReplayFile::isValidName(std::string(65, 'a')));
}

TEST(ReplayFileTest, FirstDifferenceFindsTheFirstObjectThatDiffers) {
    struct Case {
        std::vector<std::uint16_t> expected;
        std::vector<std::uint16_t> actual;
        // Position of the first object that differs, or -1 when the lists are equal.
        int index;
    };
    // When one list is the start of the other, the answer is the first position that only the
    // longer one has: 2 for three objects against two, whichever side is longer. A differing
    // object counts before a differing length, so {5} against {6, 7} gives 0 and not 1.
    const std::vector<Case> cases = {
        {{1, 2, 3}, {1, 2, 3}, -1},
        {{1, 2, 3}, {1, 9, 3}, 1},
        {{1, 2, 3}, {1, 2}, 2},
        {{1, 2}, {1, 2, 3}, 2},
        {{}, {}, -1},
        {{5}, {6, 7}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WorldHash::firstDifference(c.expected, c.actual), c.index);
    }
}

} // namespace
} // namespace tq::test
