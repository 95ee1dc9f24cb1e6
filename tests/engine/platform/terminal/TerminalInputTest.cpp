/*
 * Feeds raw terminal bytes to decodeTerminalInput and compares the key, text, mouse, focus and
 * interrupt events that come out with tables of expected ones. Small builders make the expected
 * events, and each decoding table also checks how many bytes were used, since a caller must keep
 * the unused tail and put it before the next read. Separate tests cover the decoder's two
 * switches, one for flushing a cut-off sequence and one for reported key events. The last tests
 * check how TerminalBackend rounds positions to cells and replaces glyphs a cell cannot show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/terminal/TerminalBackend.h"
#include "engine/platform/terminal/TerminalInput.h"

namespace tq::platform {
namespace {

using Kind = TerminalInput::Kind;

// Sets nothing but the key, so an expected event built here also demands that the text and the
// event type stay at their defaults. It suits keys that type no character, such as the arrows,
// Enter or Backspace.
TerminalInput key(KeyboardKey k) {
    TerminalInput in;
    in.key = k;
    return in;
}

using KeyEvent = TerminalInput::KeyEvent;

// A key with the character it typed, and how it came.
TerminalInput typed(KeyboardKey k, char32_t text, KeyEvent event = KeyEvent::TYPED) {
    TerminalInput in;
    in.key = k;
    in.text = text;
    in.event = event;
    return in;
}

// The event comes before the text here, the reverse of typed(), so that the text can be left out.
// A text of 0 stands for no character, as in the releases and the Ctrl combinations of the
// protocol table.
TerminalInput reported(KeyboardKey k, KeyEvent event, char32_t text = 0) {
    return typed(k, text, event);
}

// Expected for ESC [ O when key events are reported. The same bytes give no event in the table
// that decodes without that switch.
TerminalInput focusLost() {
    TerminalInput in;
    in.kind = Kind::FOCUS_LOST;
    return in;
}

// Stands for a further character from one key report. ESC [97;1;97:98u carries two code points:
// the first goes with the A key as 'a', and the second follows as textOnly('b').
TerminalInput textOnly(char32_t text) {
    TerminalInput in;
    in.kind = Kind::TEXT;
    in.text = text;
    return in;
}

// Column and row count from 0, while the terminal's reports count from 1. A report for cell 41;23
// is therefore expected as 40, 22.
TerminalInput mouse(Kind kind, MouseButton button, int column, int row) {
    TerminalInput in;
    in.kind = kind;
    in.button = button;
    in.column = column;
    in.row = row;
    return in;
}

// Ctrl-C becomes this kind with no key set, unlike the other Ctrl combinations, which come out as
// keys. Byte 0x03 and the protocol report ESC [99;5u both lead here.
TerminalInput interrupt() {
    TerminalInput in;
    in.kind = Kind::INTERRUPT;
    return in;
}

// Leaves out the decoder's last argument, so tests that need key events reported call
// decodeTerminalInput themselves. The length is passed along with the pointer, so the decoder does
// not depend on a terminating zero. Pass used to learn how many bytes were consumed.
std::vector<TerminalInput> decodeAll(const std::string& bytes, bool flush = false,
                                     std::size_t* used = nullptr) {
    std::vector<TerminalInput> out;
    const std::size_t n = decodeTerminalInput(bytes.data(), bytes.size(), flush, out);
    if (used != nullptr) {
        *used = n;
    }
    return out;
}

// Makes a failed comparison readable. Enumerators appear as their numbers and text as a decimal
// code point, so a typed 'q' shows as text 113.
std::string describe(const std::vector<TerminalInput>& events) {
    std::string text;
    for (const TerminalInput& e : events) {
        text += "{kind " + std::to_string(static_cast<int>(e.kind)) + " key " +
                std::to_string(static_cast<int>(e.key)) + " event " +
                std::to_string(static_cast<int>(e.event)) + " text " +
                std::to_string(static_cast<unsigned long>(e.text)) + " button " +
                std::to_string(static_cast<int>(e.button)) + " at " + std::to_string(e.column) +
                "," + std::to_string(e.row) + "} ";
    }
    return text;
}

TEST(TerminalInputTest, PrintableCharactersGiveTheirKeys) {
    for (char c = 'a'; c <= 'z'; ++c) {
        // The letters must hold consecutive values in KeyboardKey, from 31 for A to 56 for Z.
        // Renumbering that enumeration breaks this line even when the mapping itself still works.
        const KeyboardKey expected = static_cast<KeyboardKey>(31 + (c - 'a'));
        EXPECT_EQ(keyForCharacter(c), expected) << c;
        // Upper case must give the same key as lower case: the key names the physical key, and the
        // character typed is carried apart from it in text.
        EXPECT_EQ(keyForCharacter(static_cast<char>(c - 'a' + 'A')), expected) << c;
    }
    EXPECT_EQ(keyForCharacter('1'), KeyboardKey::NUM1);
    EXPECT_EQ(keyForCharacter('9'), KeyboardKey::NUM9);
    EXPECT_EQ(keyForCharacter('0'), KeyboardKey::NUM0);
    // Two characters may share a key, as '/' and '?' do, and so may CR and LF. Characters without
    // an engine key give UNDEFINED instead of a neighbouring key.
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
        // The character is printed as a number because several cases are control characters: a
        // failure for Escape reads 27.
        EXPECT_EQ(keyForCharacter(o.c), o.key) << static_cast<int>(o.c);
    }
}

TEST(TerminalInputTest, SequencesDecodeAsTheTableSays) {
    const TerminalInput up = key(KeyboardKey::UP);
    // Old X10 mouse reports add 32 to each value. In ESC [M 4& the space (32) is button 0, '4'
    // (52) is column 20 and '&' (38) is row 6, expected as LEFT at 19, 5. '#' (35) gives 3, a
    // release, which yields nothing. In SGR reports the final letter tells them apart: M is a
    // press or motion, m a release.
    const struct {
        const char* name;
        // A hex escape takes in every hex digit after it, so a new case must not put 0-9 or a-f
        // straight after one. A zero byte inside a literal would also end the string early, as it
        // is built from a plain character pointer.
        std::string bytes;
        // Malformed UTF-8 is consumed by the length its first byte announces. The ten bytes of
        // that case give four keys without text: 0xc3 with the '(' after it, an overlong form, a
        // surrogate, and the control character U+0085. The '(' is not typed on its own.
        std::vector<TerminalInput> events;
    } cases[] = {
        {"letters and digits type themselves",
         "qP7",
         {typed(KeyboardKey::Q, 'q'), typed(KeyboardKey::P, 'P'), typed(KeyboardKey::NUM7, '7')}},
        {"Shift's characters come as typed",
         ">.?/ ",
         {typed(KeyboardKey::UNDEFINED, '>'), typed(KeyboardKey::PERIOD, '.'),
          typed(KeyboardKey::SLASH, '?'), typed(KeyboardKey::SLASH, '/'),
          typed(KeyboardKey::SPACE, ' ')}},
        {"Enter as CR", "\r", {key(KeyboardKey::ENTER)}},
        {"Tab", "\t", {key(KeyboardKey::TAB)}},
        {"Backspace as DEL", "\x7f", {key(KeyboardKey::BACKSPACE)}},
        {"Ctrl-H is Backspace too", "\x08", {key(KeyboardKey::BACKSPACE)}},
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
        {"editing keys",
         "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {key(KeyboardKey::INSERT), key(KeyboardKey::DELETE), key(KeyboardKey::PAGE_UP),
          key(KeyboardKey::PAGE_DOWN)}},
        {"Home and End, every form",
         "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1b[1;5H",
         {key(KeyboardKey::HOME), key(KeyboardKey::END), key(KeyboardKey::HOME),
          key(KeyboardKey::END), key(KeyboardKey::HOME), key(KeyboardKey::END),
          key(KeyboardKey::HOME), key(KeyboardKey::END), key(KeyboardKey::HOME)}},
        {"Delete with a modifier", "\x1b[3;2~", {key(KeyboardKey::DELETE)}},
        {"keypad middle key and F13 have no engine name",
         "\x1b[E\x1bOE\x1b[25~",
         {key(KeyboardKey::UNDEFINED), key(KeyboardKey::UNDEFINED), key(KeyboardKey::UNDEFINED)}},
        {"keypad in application mode",
         "\x1bOk\x1bOm\x1bOM\x1bOj\x1bOo",
         {typed(KeyboardKey::ADD, '+'), typed(KeyboardKey::SUBTRACT, '-'),
          key(KeyboardKey::KEYPAD_ENTER), typed(KeyboardKey::KEYPAD_MULTIPLY, '*'),
          typed(KeyboardKey::KEYPAD_DIVIDE, '/')}},
        {"keypad digits in application mode",
         "\x1bOp\x1bOq\x1bOy\x1bOn",
         {typed(KeyboardKey::KEYPAD_0, '0'), typed(KeyboardKey::KEYPAD_1, '1'),
          typed(KeyboardKey::KEYPAD_9, '9'), typed(KeyboardKey::UNDEFINED, '.')}},
        {"Shift-Tab", "\x1b[Z", {key(KeyboardKey::TAB)}},
        {"focus and paste markers give nothing",
         "\x1b[I\x1b[O\x1b[200~x\x1b[201~",
         {typed(KeyboardKey::X, 'x')}},
        {"terminal replies give nothing", "\x1b[?1;2c", {}},
        {"Escape twice", "\x1b\x1b[A", {key(KeyboardKey::ESCAPE), up}},
        {"UTF-8 character is one undefined key that types it",
         "\xc3\xa9q",
         {typed(KeyboardKey::UNDEFINED, 0xe9), typed(KeyboardKey::Q, 'q')}},
        {"UTF-8 of three and four bytes",
         "\xe2\x82\xac\xf0\x9f\x99\x82",
         {typed(KeyboardKey::UNDEFINED, 0x20ac), typed(KeyboardKey::UNDEFINED, 0x1f642)}},
        {"malformed UTF-8 types nothing",
         "\xc3\x28\xe0\x80\x80\xed\xa0\x80\xc2\x85",
         {key(KeyboardKey::UNDEFINED), key(KeyboardKey::UNDEFINED), key(KeyboardKey::UNDEFINED),
          key(KeyboardKey::UNDEFINED)}},
        {"a stray continuation byte gives nothing", "\x80q", {typed(KeyboardKey::Q, 'q')}},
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
        // Checked even where no events are expected: an ignored sequence must still be consumed,
        // or its bytes would stay in front of the input.
        EXPECT_EQ(used, c.bytes.size()) << c.name;
    }
}

// The kitty keyboard protocol: "CSI code:shifted ; modifiers:event ; text u"
// and the older forms with an event type.
TEST(TerminalInputTest, KeyboardProtocolReportsDecodeAsTheTableSays) {
    const KeyEvent P = KeyEvent::PRESSED;
    const KeyEvent R = KeyEvent::REPEATED;
    const KeyEvent U = KeyEvent::RELEASED;
    // Text is chosen in order. A text field wins, so 97;2;65 types 'A'. Without one, Shift uses
    // the shifted code, so 49:33;2 types '!' (33), and failing that the US layout or the letter's
    // capital. Ctrl combinations and releases type nothing.
    const struct {
        const char* name;
        std::string bytes;
        // Bad text does not cost the key press: with a text of 7 or 99999999 the A key is still
        // reported, without a character. Ctrl-C gives one interrupt for its press, and its repeat
        // and release vanish.
        std::vector<TerminalInput> events;
    } cases[] = {
        {"press, repeat, release of a letter",
         "\x1b[97u\x1b[97;1:2u\x1b[97;1:3u",
         {reported(KeyboardKey::A, P, 'a'), reported(KeyboardKey::A, R, 'a'),
          reported(KeyboardKey::A, U)}},
        {"the text the terminal gives wins", "\x1b[97;2;65u", {reported(KeyboardKey::A, P, 'A')}},
        {"Shift without text: the letter's capital",
         "\x1b[97;2u",
         {reported(KeyboardKey::A, P, 'A')}},
        {"Caps Lock without text", "\x1b[97;65u", {reported(KeyboardKey::A, P, 'A')}},
        {"Shift on a digit, US layout", "\x1b[49;2u", {reported(KeyboardKey::NUM1, P, '!')}},
        {"Shift on a digit, the terminal's shifted key",
         "\x1b[49:33;2u",
         {reported(KeyboardKey::NUM1, P, '!')}},
        {"Shift on a period types >", "\x1b[46;2;62u", {reported(KeyboardKey::PERIOD, P, '>')}},
        {"Ctrl types nothing", "\x1b[113;5u", {reported(KeyboardKey::Q, P)}},
        {"Ctrl-C interrupts once", "\x1b[99;5u\x1b[99;5:2u\x1b[99;5:3u", {interrupt()}},
        {"a character without an engine key",
         "\x1b[233;1;233u",
         {reported(KeyboardKey::UNDEFINED, P, 0xe9)}},
        {"text of several characters",
         "\x1b[97;1;97:98u",
         {reported(KeyboardKey::A, P, 'a'), textOnly('b')}},
        {"control characters in the text type nothing",
         "\x1b[97;1;7u",
         {reported(KeyboardKey::A, P)}},
        {"Enter, Tab, Backspace, Escape",
         "\x1b[13u\x1b[9u\x1b[127u\x1b[27u",
         {reported(KeyboardKey::ENTER, P), reported(KeyboardKey::TAB, P),
          reported(KeyboardKey::BACKSPACE, P), reported(KeyboardKey::ESCAPE, P)}},
        {"space types a space", "\x1b[32u", {reported(KeyboardKey::SPACE, P, ' ')}},
        {"keypad keys",
         "\x1b[57399u\x1b[57408;1:3u\x1b[57414u\x1b[57411u\x1b[57413u",
         {reported(KeyboardKey::KEYPAD_0, P, '0'), reported(KeyboardKey::KEYPAD_9, U),
          reported(KeyboardKey::KEYPAD_ENTER, P), reported(KeyboardKey::KEYPAD_MULTIPLY, P, '*'),
          reported(KeyboardKey::ADD, P, '+')}},
        {"keypad without Num Lock",
         "\x1b[57417u\x1b[57423u\x1b[57426u",
         {reported(KeyboardKey::LEFT, P), reported(KeyboardKey::HOME, P),
          reported(KeyboardKey::DELETE, P)}},
        {"modifier keys on their own",
         "\x1b[57441;2u\x1b[57442;5:3u\x1b[57443;3u",
         {reported(KeyboardKey::LEFT_SHIFT, P), reported(KeyboardKey::LEFT_CONTROL, U),
          reported(KeyboardKey::UNDEFINED, P)}},
        {"arrows with event types",
         "\x1b[1;1:2A\x1b[1;1:3A\x1b[1;5:1D",
         {reported(KeyboardKey::UP, R), reported(KeyboardKey::UP, U),
          reported(KeyboardKey::LEFT, P)}},
        {"editing keys with event types",
         "\x1b[3;1:3~\x1b[5;1:2~\x1b[1;1:3H\x1b[1;1:3F",
         {reported(KeyboardKey::DELETE, U), reported(KeyboardKey::PAGE_UP, R),
          reported(KeyboardKey::HOME, U), reported(KeyboardKey::END, U)}},
        {"F keys with event types",
         "\x1b[1;1:3P\x1b[15;1:2~",
         {reported(KeyboardKey::F1, U), reported(KeyboardKey::F5, R)}},
        {"focus out, and only out", "\x1b[I\x1b[O", {focusLost()}},
        {"answers to the queries give nothing", "\x1b[?27u\x1b[?0u\x1b[?62;22c", {}},
        {"no key code gives nothing", "\x1b[;1u\x1b[u", {}},
        {"too many fields give nothing", "\x1b[97;1;97;1;1u", {}},
        {"a private-use code types nothing", "\x1b[57376u", {reported(KeyboardKey::UNDEFINED, P)}},
        {"out-of-range text types nothing", "\x1b[97;1;99999999u", {reported(KeyboardKey::A, P)}},
    };
    for (const auto& c : cases) {
        std::vector<TerminalInput> got;
        const std::size_t used =
            decodeTerminalInput(c.bytes.data(), c.bytes.size(), false, got, true);
        EXPECT_EQ(got, c.events) << c.name << ": " << describe(got);
        EXPECT_EQ(used, c.bytes.size()) << c.name;
    }
}

// Without event types reported, a key sequence is typed as before; with
// them, it is a press whose release will follow.
TEST(TerminalInputTest, SequencesWithoutAnEventTypeAreTypedUnlessEventsAreReported) {
    // Four sequences, none with an event type: Up, Delete, the letter A as a protocol report, and
    // F1 in its SS3 form. The same bytes go through both modes, so the switch alone accounts for
    // the difference.
    const std::string bytes = "\x1b[A\x1b[3~\x1b[97u\x1bOP";
    std::vector<TerminalInput> legacy;
    std::vector<TerminalInput> protocol;
    decodeTerminalInput(bytes.data(), bytes.size(), false, legacy, false);
    decodeTerminalInput(bytes.data(), bytes.size(), false, protocol, true);
    EXPECT_EQ(legacy,
              (std::vector<TerminalInput>{key(KeyboardKey::UP), key(KeyboardKey::DELETE),
                                          typed(KeyboardKey::A, 'a'), key(KeyboardKey::F1)}))
        << describe(legacy);
    // SS3 forms never come from the protocol: still typed.
    EXPECT_EQ(protocol,
              (std::vector<TerminalInput>{reported(KeyboardKey::UP, KeyEvent::PRESSED),
                                          reported(KeyboardKey::DELETE, KeyEvent::PRESSED),
                                          reported(KeyboardKey::A, KeyEvent::PRESSED, 'a'),
                                          key(KeyboardKey::F1)}))
        << describe(protocol);
    // Plain bytes are typed either way.
    std::vector<TerminalInput> plain;
    decodeTerminalInput("x", 1, false, plain, true);
    EXPECT_EQ(plain, std::vector<TerminalInput>{typed(KeyboardKey::X, 'x')});
}

// A sequence cut off by the end of a read waits for the rest; a lone Escape
// is the key only once nothing more came.
TEST(TerminalInputTest, CutOffSequencesWaitUnlessFlushed) {
    const struct {
        std::string bytes;
        // Bytes before the unfinished sequence are still consumed: for q followed by Escape the
        // count is 1, and the Escape stays behind.
        std::size_t usedWaiting;
        // Flushing turns the Escape into a key and reads the rest as plain characters, so ESC [
        // becomes Escape and a typed '['. A cut-off UTF-8 character differs: its bytes together
        // become one UNDEFINED key without text.
        std::vector<TerminalInput> flushed;
    } cases[] = {
        {"\x1b", 0, {key(KeyboardKey::ESCAPE)}},
        {"q\x1b", 1, {typed(KeyboardKey::Q, 'q'), key(KeyboardKey::ESCAPE)}},
        {"\x1b[", 0, {key(KeyboardKey::ESCAPE), typed(KeyboardKey::UNDEFINED, '[')}},
        {"\x1b[97;2",
         0,
         {key(KeyboardKey::ESCAPE), typed(KeyboardKey::UNDEFINED, '['),
          typed(KeyboardKey::NUM9, '9'), typed(KeyboardKey::NUM7, '7'),
          typed(KeyboardKey::UNDEFINED, ';'), typed(KeyboardKey::NUM2, '2')}},
        {"\x1bO", 0, {key(KeyboardKey::ESCAPE), typed(KeyboardKey::O, 'O')}},
        {"\x1b[<0;4",
         0,
         {key(KeyboardKey::ESCAPE), typed(KeyboardKey::UNDEFINED, '['),
          typed(KeyboardKey::UNDEFINED, '<'), typed(KeyboardKey::NUM0, '0'),
          typed(KeyboardKey::UNDEFINED, ';'), typed(KeyboardKey::NUM4, '4')}},
        {"\x1b[M!",
         0,
         {key(KeyboardKey::ESCAPE), typed(KeyboardKey::UNDEFINED, '['), typed(KeyboardKey::M, 'M'),
          typed(KeyboardKey::UNDEFINED, '!')}},
        {"\xe2\x82", 0, {key(KeyboardKey::UNDEFINED)}},
        {"\xc3", 0, {key(KeyboardKey::UNDEFINED)}},
    };
    for (const auto& c : cases) {
        // Starts at a count that no case expects, so a stale value cannot pass for a result.
        std::size_t used = 99;
        decodeAll(c.bytes, false, &used);
        EXPECT_EQ(used, c.usedWaiting) << describe(decodeAll(c.bytes));
        const std::vector<TerminalInput> flushed = decodeAll(c.bytes, true, &used);
        EXPECT_EQ(flushed, c.flushed) << describe(flushed);
        EXPECT_EQ(used, c.bytes.size());
    }
    // The rest of a split report completes it.
    std::vector<TerminalInput> out;
    // The cut falls inside the number 41. The 4 must not be taken for a finished column, so
    // nothing may be consumed yet.
    const std::string first = "\x1b[<35;4";
    const std::string rest = "1;23M";
    std::size_t used = decodeTerminalInput(first.data(), first.size(), false, out);
    EXPECT_EQ(used, 0u);
    // Shows what a caller has to do: drop the used bytes, keep the others and append the next
    // read. Both calls add to the same vector, so an event made too early by the first would fail
    // the last comparison.
    const std::string whole = first.substr(used) + rest;
    used = decodeTerminalInput(whole.data(), whole.size(), false, out);
    EXPECT_EQ(used, whole.size());
    EXPECT_EQ(out,
              std::vector<TerminalInput>{mouse(Kind::MOUSE_MOVED, MouseButton::UNDEFINED, 40, 22)});
}

// A sequence longer than any terminal sends never completes: it is dropped
// rather than waited for.
TEST(TerminalInputTest, EndlessSequenceIsDroppedAsNoise) {
    // A digit does not end a sequence, so these 42 bytes have no final letter. Although flush is
    // false, they must all be consumed without an event; unlike a short sequence when flushed,
    // they are not typed as characters.
    const std::string noise = "\x1b[" + std::string(40, '1');
    std::size_t used = 0;
    EXPECT_TRUE(decodeAll(noise, false, &used).empty());
    EXPECT_EQ(used, noise.size());
}

// Halves round upwards, also below zero: 0.5 gives 1, 10.5 gives 11 and -0.5 gives 0. Rounding
// away from zero would give -1 for the last, and rounding to even would give 10 for the second.
// Huge positions of either sign give the same negative cell, so a far positive one does not become
// a large column.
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
    // Converting NaN to an integer is undefined in C++, so it needs handling before the
    // conversion. The test asks for a negative cell without fixing which one.
    EXPECT_LT(TerminalBackend::nearestCell(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(TerminalCellTest, OnlyPrintableAsciiIsShownAsItIs) {
    EXPECT_EQ(TerminalBackend::printableGlyph('~'), '~');
    EXPECT_EQ(TerminalBackend::printableGlyph(' '), ' ');
    EXPECT_EQ(TerminalBackend::printableGlyph('\t'), '?');
    EXPECT_EQ(TerminalBackend::printableGlyph('\x7f'), '?');
    // Where char is signed this value is negative, so the check has to reject it as well as the
    // characters above '~'.
    EXPECT_EQ(TerminalBackend::printableGlyph(static_cast<char>(0xe9)), '?');
    // The size needed comes first and the present size second, each as columns and then rows.
    EXPECT_EQ(TerminalBackend::sizeNotice(78, 24, 60, 20),
              "Terminal too small: needs 78 x 24, has 60 x 20. Enlarge it, or press Q to quit.");
}

TEST(TerminalCellTest, ACodePointIsShownAsItselfOnlyInOneCellOfAUtf8Terminal) {
    const struct {
        char32_t ch;
        bool utf8;
        // The width is passed in, so these cases do not depend on the locale of the machine
        // running them.
        int width;
        char32_t shown;
    } cases[] = {
        {U'A', false, -1, U'A'},
        {U'A', true, 1, U'A'},
        {U'─', true, 1, U'─'},
        {U'─', false, 1, U'-'},
        {U'é', true, 1, U'é'},
        {U'é', false, -1, U'e'},
        {U'魚', true, 2, U'?'},
        {U'\u0301', true, 0, U'?'},
        {U'\t', true, 1, U'?'},
        {U'\x85', true, 1, U'?'},
        {U'\x7f', true, 1, U'?'},
        {static_cast<char32_t>(0xd800), true, 1, U'?'},
        {static_cast<char32_t>(0x110000), true, 1, U'?'},
    };
    for (const auto& c : cases) {
        // Printed as a hexadecimal number because some cases, such as 0xd800, are not characters
        // that could be shown.
        EXPECT_EQ(TerminalBackend::shownGlyph(c.ch, c.utf8, c.width), c.shown)
            << std::hex << static_cast<unsigned>(c.ch) << (c.utf8 ? " in UTF-8" : " in ASCII");
    }
}

} // namespace
} // namespace tq::platform
