#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/terminal/TerminalBackend.h"
#include "engine/platform/terminal/TerminalInput.h"

namespace tq::platform {
namespace {

using Kind = TerminalInput::Kind;

TerminalInput key(KeyboardKey k) {
    TerminalInput in;
    in.key = k;
    return in;
}

TerminalInput mouse(Kind kind, MouseButton button, int column, int row) {
    TerminalInput in;
    in.kind = kind;
    in.button = button;
    in.column = column;
    in.row = row;
    return in;
}

TerminalInput interrupt() {
    TerminalInput in;
    in.kind = Kind::INTERRUPT;
    return in;
}

std::vector<TerminalInput> decodeAll(const std::string& bytes, bool flush = false,
                                     std::size_t* used = nullptr) {
    std::vector<TerminalInput> out;
    const std::size_t n = decodeTerminalInput(bytes.data(), bytes.size(), flush, out);
    if (used != nullptr) {
        *used = n;
    }
    return out;
}

std::string describe(const std::vector<TerminalInput>& events) {
    std::string text;
    for (const TerminalInput& e : events) {
        text += "{kind " + std::to_string(static_cast<int>(e.kind)) + " key " +
                std::to_string(static_cast<int>(e.key)) + " button " +
                std::to_string(static_cast<int>(e.button)) + " at " + std::to_string(e.column) +
                "," + std::to_string(e.row) + "} ";
    }
    return text;
}

TEST(TerminalInputTest, PrintableCharactersGiveTheirKeys) {
    for (char c = 'a'; c <= 'z'; ++c) {
        const KeyboardKey expected = static_cast<KeyboardKey>(31 + (c - 'a'));
        EXPECT_EQ(keyForCharacter(c), expected) << c;
        EXPECT_EQ(keyForCharacter(static_cast<char>(c - 'a' + 'A')), expected) << c;
    }
    EXPECT_EQ(keyForCharacter('1'), KeyboardKey::NUM1);
    EXPECT_EQ(keyForCharacter('9'), KeyboardKey::NUM9);
    EXPECT_EQ(keyForCharacter('0'), KeyboardKey::NUM0);
    const struct {
        char c;
        KeyboardKey key;
    } others[] = {
        {' ', KeyboardKey::SPACE},     {'`', KeyboardKey::GRAVE},     {'.', KeyboardKey::PERIOD},
        {',', KeyboardKey::COMMA},     {'/', KeyboardKey::SLASH},     {'?', KeyboardKey::SLASH},
        {'-', KeyboardKey::SUBTRACT},  {'+', KeyboardKey::ADD},       {'\r', KeyboardKey::ENTER},
        {'\n', KeyboardKey::ENTER},    {'\t', KeyboardKey::TAB},      {'\x1b', KeyboardKey::ESCAPE},
        {';', KeyboardKey::UNDEFINED}, {'=', KeyboardKey::UNDEFINED}, {'[', KeyboardKey::UNDEFINED},
        {'~', KeyboardKey::UNDEFINED},
    };
    for (const auto& o : others) {
        EXPECT_EQ(keyForCharacter(o.c), o.key) << static_cast<int>(o.c);
    }
}

TEST(TerminalInputTest, SequencesDecodeAsTheTableSays) {
    const TerminalInput up = key(KeyboardKey::UP);
    const struct {
        const char* name;
        std::string bytes;
        std::vector<TerminalInput> events;
    } cases[] = {
        {"letters and digits",
         "qP7",
         {key(KeyboardKey::Q), key(KeyboardKey::P), key(KeyboardKey::NUM7)}},
        {"Enter as CR", "\r", {key(KeyboardKey::ENTER)}},
        {"Tab", "\t", {key(KeyboardKey::TAB)}},
        {"Backspace has no engine name", "\x7f", {key(KeyboardKey::UNDEFINED)}},
        {"Ctrl-H is Backspace too", "\x08", {key(KeyboardKey::UNDEFINED)}},
        {"Ctrl-C interrupts", "\x03", {interrupt()}},
        {"other Ctrl-letters", "\x11", {key(KeyboardKey::LEFT_CONTROL), key(KeyboardKey::Q)}},
        {"arrows, normal mode",
         "\x1b[A\x1b[B\x1b[C\x1b[D",
         {up, key(KeyboardKey::DOWN), key(KeyboardKey::RIGHT), key(KeyboardKey::LEFT)}},
        {"arrows, application mode", "\x1bOA\x1bOD", {up, key(KeyboardKey::LEFT)}},
        {"arrow with modifier", "\x1b[1;5A", {up}},
        {"F1 to F4, SS3", "\x1bOP\x1bOS", {key(KeyboardKey::F1), key(KeyboardKey::F4)}},
        {"F1 with Shift", "\x1b[1;2P", {key(KeyboardKey::F1)}},
        {"F5 to F12",
         "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
         {key(KeyboardKey::F5), key(KeyboardKey::F6), key(KeyboardKey::F10), key(KeyboardKey::F11),
          key(KeyboardKey::F12)}},
        {"F1 the old way", "\x1b[11~", {key(KeyboardKey::F1)}},
        {"Linux console F1 and F5", "\x1b[[A\x1b[[E", {key(KeyboardKey::F1), key(KeyboardKey::F5)}},
        {"editing keys have no engine name",
         "\x1b[2~\x1b[3~\x1b[5~\x1b[H",
         {key(KeyboardKey::UNDEFINED), key(KeyboardKey::UNDEFINED), key(KeyboardKey::UNDEFINED),
          key(KeyboardKey::UNDEFINED)}},
        {"keypad in application mode",
         "\x1bOk\x1bOm\x1bOM\x1bOq",
         {key(KeyboardKey::ADD), key(KeyboardKey::SUBTRACT), key(KeyboardKey::ENTER),
          key(KeyboardKey::UNDEFINED)}},
        {"Shift-Tab", "\x1b[Z", {key(KeyboardKey::TAB)}},
        {"focus and paste markers give nothing",
         "\x1b[I\x1b[O\x1b[200~x\x1b[201~",
         {key(KeyboardKey::X)}},
        {"terminal replies give nothing", "\x1b[?1;2c", {}},
        {"Escape twice", "\x1b\x1b[A", {key(KeyboardKey::ESCAPE), up}},
        {"UTF-8 character is one undefined key",
         "\xc3\xa9q",
         {key(KeyboardKey::UNDEFINED), key(KeyboardKey::Q)}},
        {"SGR motion",
         "\x1b[<35;41;23M",
         {mouse(Kind::MOUSE_MOVED, MouseButton::UNDEFINED, 40, 22)}},
        {"SGR drag is motion",
         "\x1b[<32;2;3M",
         {mouse(Kind::MOUSE_MOVED, MouseButton::UNDEFINED, 1, 2)}},
        {"SGR left, middle, right press",
         "\x1b[<0;1;1M\x1b[<1;80;24M\x1b[<2;5;6M",
         {mouse(Kind::MOUSE_PRESSED, MouseButton::LEFT, 0, 0),
          mouse(Kind::MOUSE_PRESSED, MouseButton::MIDDLE, 79, 23),
          mouse(Kind::MOUSE_PRESSED, MouseButton::RIGHT, 4, 5)}},
        {"SGR press with Ctrl is still a press",
         "\x1b[<16;3;4M",
         {mouse(Kind::MOUSE_PRESSED, MouseButton::LEFT, 2, 3)}},
        {"SGR release gives nothing", "\x1b[<0;10;5m", {}},
        {"SGR wheel gives nothing", "\x1b[<64;10;5M\x1b[<65;10;5M", {}},
        {"SGR fourth button has no engine name",
         "\x1b[<128;10;5M",
         {mouse(Kind::MOUSE_PRESSED, MouseButton::UNDEFINED, 9, 4)}},
        {"SGR beyond column 223",
         "\x1b[<0;300;5M",
         {mouse(Kind::MOUSE_PRESSED, MouseButton::LEFT, 299, 4)}},
        {"SGR with a zero cell gives nothing", "\x1b[<0;0;5M", {}},
        {"SGR malformed gives nothing", "\x1b[<0;5M\x1b[<0;1;2;3M", {}},
        {"X10 press and release",
         "\x1b[M 4&\x1b[M#4&",
         {mouse(Kind::MOUSE_PRESSED, MouseButton::LEFT, 19, 5)}},
        {"X10 motion", "\x1b[MC!!", {mouse(Kind::MOUSE_MOVED, MouseButton::UNDEFINED, 0, 0)}},
    };
    for (const auto& c : cases) {
        std::size_t used = 0;
        const std::vector<TerminalInput> got = decodeAll(c.bytes, false, &used);
        EXPECT_EQ(got, c.events) << c.name << ": " << describe(got);
        EXPECT_EQ(used, c.bytes.size()) << c.name;
    }
}

// A sequence cut off by the end of a read waits for the rest; a lone Escape
// is the key only once nothing more came.
TEST(TerminalInputTest, CutOffSequencesWaitUnlessFlushed) {
    const struct {
        std::string bytes;
        std::size_t usedWaiting;
        std::vector<TerminalInput> flushed;
    } cases[] = {
        {"\x1b", 0, {key(KeyboardKey::ESCAPE)}},
        {"q\x1b", 1, {key(KeyboardKey::Q), key(KeyboardKey::ESCAPE)}},
        {"\x1b[", 0, {key(KeyboardKey::ESCAPE), key(KeyboardKey::UNDEFINED)}},
        {"\x1bO", 0, {key(KeyboardKey::ESCAPE), key(KeyboardKey::O)}},
        {"\x1b[<0;4",
         0,
         {key(KeyboardKey::ESCAPE), key(KeyboardKey::UNDEFINED), key(KeyboardKey::UNDEFINED),
          key(KeyboardKey::NUM0), key(KeyboardKey::UNDEFINED), key(KeyboardKey::NUM4)}},
        {"\x1b[M!",
         0,
         {key(KeyboardKey::ESCAPE), key(KeyboardKey::UNDEFINED), key(KeyboardKey::M),
          key(KeyboardKey::UNDEFINED)}},
        {"\xc3", 0, {key(KeyboardKey::UNDEFINED)}},
    };
    for (const auto& c : cases) {
        std::size_t used = 99;
        decodeAll(c.bytes, false, &used);
        EXPECT_EQ(used, c.usedWaiting) << describe(decodeAll(c.bytes));
        const std::vector<TerminalInput> flushed = decodeAll(c.bytes, true, &used);
        EXPECT_EQ(flushed, c.flushed) << describe(flushed);
        EXPECT_EQ(used, c.bytes.size());
    }
    // The rest of a split report completes it.
    std::vector<TerminalInput> out;
    const std::string first = "\x1b[<35;4";
    const std::string rest = "1;23M";
    std::size_t used = decodeTerminalInput(first.data(), first.size(), false, out);
    EXPECT_EQ(used, 0u);
    const std::string whole = first.substr(used) + rest;
    used = decodeTerminalInput(whole.data(), whole.size(), false, out);
    EXPECT_EQ(used, whole.size());
    EXPECT_EQ(out,
              std::vector<TerminalInput>{mouse(Kind::MOUSE_MOVED, MouseButton::UNDEFINED, 40, 22)});
}

// A sequence longer than any terminal sends never completes: it is dropped
// rather than waited for.
TEST(TerminalInputTest, EndlessSequenceIsDroppedAsNoise) {
    const std::string noise = "\x1b[" + std::string(40, '1');
    std::size_t used = 0;
    EXPECT_TRUE(decodeAll(noise, false, &used).empty());
    EXPECT_EQ(used, noise.size());
}

TEST(TerminalCellTest, PositionsRoundToTheNearestCell) {
    const struct {
        float position;
        int cell;
    } cases[] = {{0.0f, 0},    {0.49f, 0},   {0.5f, 1},          {10.5f, 11},
                 {7.6923f, 8}, {77.4f, 77},  {-0.4f, 0},         {-0.5f, 0},
                 {-0.6f, -1},  {23.99f, 24}, {1.0e9f, -1000000}, {-1.0e9f, -1000000}};
    for (const auto& c : cases) {
        EXPECT_EQ(TerminalBackend::nearestCell(c.position), c.cell) << c.position;
    }
    EXPECT_LT(TerminalBackend::nearestCell(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(TerminalCellTest, OnlyPrintableAsciiIsShownAsItIs) {
    EXPECT_EQ(TerminalBackend::printableGlyph('~'), '~');
    EXPECT_EQ(TerminalBackend::printableGlyph(' '), ' ');
    EXPECT_EQ(TerminalBackend::printableGlyph('\t'), '?');
    EXPECT_EQ(TerminalBackend::printableGlyph('\x7f'), '?');
    EXPECT_EQ(TerminalBackend::printableGlyph(static_cast<char>(0xe9)), '?');
    EXPECT_EQ(TerminalBackend::sizeNotice(78, 24, 60, 20),
              "Terminal too small: needs 78 x 24, has 60 x 20");
}

} // namespace
} // namespace tq::platform
