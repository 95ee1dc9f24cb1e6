#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Events.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/InputManager.h"
#include "engine/platform/system/StopSignals.h"
#include "engine/platform/terminal/KeyboardProtocol.h"
#include "engine/platform/terminal/SyncOutput.h"
#include "engine/platform/terminal/TerminalBackend.h"
#include "engine/platform/terminal/TerminalInput.h"
#include "engine/types/Utf8.h"
#include "engine/world/Object.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using platform::InputEvent;
using platform::TerminalBackend;
using platform::TerminalColours;

// A pseudo-terminal of 80 x 24 whose far end the test reads and writes.
class TerminalBackendTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (const char* value = std::getenv("TERM")) {
            savedTerm = value;
        }
        setenv("TERM", "xterm-256color", 1);
        struct winsize size = {24, 80, 0, 0};
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        ASSERT_EQ(tcgetattr(slave, &before), 0);
    }
    void TearDown() override {
        backend.reset();
        if (master >= 0) {
            close(master);
        }
        if (slave >= 0) {
            close(slave);
        }
        if (savedTerm) {
            setenv("TERM", savedTerm->c_str(), 1);
        } else {
            unsetenv("TERM");
        }
        EngineTest::TearDown();
    }

    TerminalBackend& open() {
        backend.emplace(78, 24, slave, slave);
        EXPECT_EQ(backend->open(), 0);
        screen();
        return *backend;
    }

    // What the terminal was sent since the last call.
    std::string screen(int quietMilliseconds = 60) {
        std::string out;
        char buffer[4096];
        for (;;) {
            struct pollfd ready = {master, POLLIN, 0};
            if (::poll(&ready, 1, quietMilliseconds) <= 0) {
                break;
            }
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }

    // Answers the keyboard protocol query as kitty does, before the backend
    // asks: the flags in force, then the attributes.
    void answerAsKitty() {
        const std::string answer = "\x1b[?0u\x1b[?62;22c";
        ASSERT_EQ(write(master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    }
    // In the child: reads the answer, and leaves with 5 unless it turned
    // the protocol on.
    static void takeUpKeyboardProtocol(TerminalBackend& terminal) {
        InputEvent event;
        while (terminal.pollInput(event)) {
        }
        if (!terminal.hasKeyboardProtocol()) {
            _exit(5);
        }
    }

    // How a terminal in a child process that drew '@' and then died left
    // things: what it sent from the '@' on (empty when it drew none), and
    // the child's wait status.
    struct Death {
        std::string afterDrawn;
        std::string sent;
        int status = 0;
    };
    // `ready` runs once the terminal is open and may _exit to report a
    // failure; `die` kills the child.
    Death dieAfterDrawing(const std::function<void(TerminalBackend&)>& ready,
                          const std::function<void()>& die) {
        Death death;
        const pid_t child = fork();
        if (child < 0) {
            ADD_FAILURE() << "fork failed";
            return death;
        }
        if (child == 0) {
            const struct rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            TerminalBackend terminal(78, 24, slave, slave);
            if (terminal.open() != 0) {
                _exit(3);
            }
            ready(terminal);
            terminal.drawCell(Vector(0.0f, 0.0f), '@', RED);
            terminal.present();
            die();
            _exit(4);
        }
        const std::string sent = screen(500);
        if (waitpid(child, &death.status, 0) != child) {
            ADD_FAILURE() << "waitpid failed";
        }
        death.sent = sent;
        const std::size_t drawn = sent.find('@');
        if (drawn != std::string::npos) {
            death.afterDrawn = sent.substr(drawn);
        }
        return death;
    }

    // Types at the terminal and waits until the backend can read it.
    void type(const std::string& bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        struct pollfd ready = {slave, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 2000), 1);
    }

    std::vector<InputEvent> pollAll() {
        std::vector<InputEvent> events;
        InputEvent event;
        while (backend->pollInput(event)) {
            events.push_back(event);
        }
        return events;
    }

    void resize(unsigned short columns, unsigned short rows) {
        struct winsize size = {rows, columns, 0, 0};
        ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
        // The test is not the terminal's foreground process: signal by hand.
        raise(SIGWINCH);
    }

    bool sameModes(const struct termios& a, const struct termios& b) const {
        return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
               a.c_cflag == b.c_cflag;
    }

    static bool contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    // The modes the bytes switched on and left on: a mode is off when its
    // last switch is an "off".
    static std::vector<std::string> modesLeftOn(const std::string& sent) {
        struct Mode {
            const char* name;
            const char* on;
            const char* off;
        };
        const Mode modes[] = {
            {"alternate screen", "\x1b[?1049h", "\x1b[?1049l"},
            {"any-motion mouse", "\x1b[?1003h", "\x1b[?1003l"},
            {"SGR mouse", "\x1b[?1006h", "\x1b[?1006l"},
            {"focus reports", "\x1b[?1004h", "\x1b[?1004l"},
            {"keyboard flags", "\x1b[>27u", "\x1b[<u"},
            {"hidden cursor", "\x1b[?25l", "\x1b[?25h"},
        };
        std::vector<std::string> left;
        for (const Mode& mode : modes) {
            const std::size_t on = sent.rfind(mode.on);
            const std::size_t off = sent.rfind(mode.off);
            if (on != std::string::npos && (off == std::string::npos || off < on)) {
                left.push_back(mode.name);
            }
        }
        return left;
    }

    // What the game left unread for the shell.
    std::string leftUnread() {
        std::string left;
        char buffer[256];
        struct pollfd ready = {slave, POLLIN, 0};
        while (::poll(&ready, 1, 50) == 1) {
            const ssize_t n = read(slave, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            left.append(buffer, static_cast<std::size_t>(n));
        }
        return left;
    }

    // Opens with the keyboard protocol on, as kitty answers.
    TerminalBackend& openWithKeyboardProtocol() {
        TerminalBackend& terminal = open();
        type("\x1b[?0u\x1b[?62;22c");
        pollAll();
        EXPECT_TRUE(terminal.hasKeyboardProtocol());
        screen();
        return terminal;
    }

    int master = -1;
    int slave = -1;
    struct termios before;
    std::optional<std::string> savedTerm;
    std::optional<TerminalBackend> backend;
};

TEST_F(TerminalBackendTest, OnlyChangedCellsAreSent) {
    TerminalBackend& terminal = open();
    const auto word = [&](const char* text) {
        for (int i = 0; text[i] != '\0'; ++i) {
            terminal.drawCell(Vector(static_cast<float>(10 + i), 3.0f), text[i], GREEN);
        }
        terminal.present();
        return screen();
    };
    EXPECT_TRUE(contains(word("Hello"), "Hello"));
    EXPECT_EQ(word("Hello"), "");
    const std::string changed = word("Help!");
    EXPECT_TRUE(contains(changed, "p!"));
    EXPECT_FALSE(contains(changed, "Hel"));
    // Nothing drawn: the word is blanked, with a few bytes.
    const std::string blanked = word("");
    EXPECT_FALSE(blanked.empty());
    EXPECT_LT(blanked.size(), 40u);
}

// A terminal that answers that it knows synchronized output gets each
// changed frame wrapped in it; one that does not answer, or answers that it
// does not know it, gets the frames exactly as before. The answer is no key.
TEST_F(TerminalBackendTest, FramesAreSynchronizedOnlyWhereTheTerminalSaysSo) {
    struct Case {
        const char* name;
        std::string answer;
        bool wrapped;
    };
    const Case cases[] = {
        {"no answer", "", false},
        {"reset, so supported", "\x1b[?2026;2$y", true},
        {"set, so supported", "\x1b[?2026;1$y", true},
        {"not recognised", "\x1b[?2026;0$y", false},
        {"permanently reset", "\x1b[?2026;4$y", false},
    };
    std::string unanswered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.emplace(78, 24, slave, slave);
        ASSERT_EQ(backend->open(), 0);
        EXPECT_TRUE(contains(screen(), platform::SYNC_QUERY));
        if (!c.answer.empty()) {
            type(c.answer);
        }
        EXPECT_TRUE(pollAll().empty());
        for (int i = 0; i < 5; ++i) {
            backend->drawCell(Vector(static_cast<float>(10 + i), 3.0f), "Hello"[i], GREEN);
        }
        backend->present();
        const std::string frame = screen();
        EXPECT_TRUE(contains(frame, "Hello"));
        const std::string begin = platform::SYNC_BEGIN;
        const std::string end = platform::SYNC_END;
        if (c.wrapped) {
            EXPECT_EQ(frame.rfind(begin, 0), 0u);
            ASSERT_GE(frame.size(), end.size());
            EXPECT_EQ(frame.substr(frame.size() - end.size()), end);
        } else {
            EXPECT_FALSE(contains(frame, "2026"));
        }
        if (c.answer.empty()) {
            unanswered = frame;
        } else if (!c.wrapped) {
            EXPECT_EQ(frame, unanswered);
        }
        // Nothing new: nothing sent, not even an empty wrapping.
        for (int i = 0; i < 5; ++i) {
            backend->drawCell(Vector(static_cast<float>(10 + i), 3.0f), "Hello"[i], GREEN);
        }
        backend->present();
        EXPECT_EQ(screen(), "");
        backend.reset();
        screen();
    }
}

TEST(SyncReplyTest, FindsTheModeInWhatTheTerminalSent) {
    struct Case {
        std::string bytes;
        int mode;
    };
    const Case cases[] = {
        {"\x1b[?2026;2$y", 2},
        {"ab\x1b[A\x1b[?2026;1$yq", 1},
        {"\x1b[?2026;0$y", 0},
        {"\x1b[?2026;2$", -1},
        {"\x1b[?2026;$y", -1},
        {"\x1b[?2025;2$y", -1},
        {"\x1b[?2026;2$p\x1b[?2026;4$y", 4},
        {"", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::syncReply(c.bytes), c.mode) << testing::PrintToString(c.bytes);
    }
    EXPECT_TRUE(platform::syncSupported(2));
    EXPECT_FALSE(platform::syncSupported(0));
    EXPECT_FALSE(platform::syncSupported(4));
}

// The share of the grid each frame changed: all of it first, since the
// terminal's old contents are unknown, then the cells that differ.
TEST_F(TerminalBackendTest, FrameStatsCountTheChangedCells) {
    TerminalBackend& terminal = open();
    const double cell = 1.0 / (78.0 * 24.0);
    const auto word = [&](const char* text) {
        for (int i = 0; text[i] != '\0'; ++i) {
            terminal.drawCell(Vector(static_cast<float>(10 + i), 3.0f), text[i], GREEN);
        }
        terminal.present();
        screen();
        return terminal.getFrameStats().lastShare;
    };
    EXPECT_DOUBLE_EQ(word("Hello"), 1.0);
    EXPECT_DOUBLE_EQ(word("Hello"), 0.0);
    EXPECT_DOUBLE_EQ(word("Help!"), 2 * cell);
    EXPECT_DOUBLE_EQ(word(""), 5 * cell);
    EXPECT_EQ(terminal.getFrameStats().frames, 4);
}

// Sets COLORTERM for a scope, or unsets it with nullptr.
class ColorTermAs {
public:
    explicit ColorTermAs(const char* value) {
        if (const char* old = std::getenv("COLORTERM")) {
            saved = old;
        }
        if (value != nullptr) {
            setenv("COLORTERM", value, 1);
        } else {
            unsetenv("COLORTERM");
        }
    }
    ~ColorTermAs() {
        if (saved) {
            setenv("COLORTERM", saved->c_str(), 1);
        } else {
            unsetenv("COLORTERM");
        }
    }

private:
    std::optional<std::string> saved;
};

// LC_ALL set for one test, as a user's environment sets it.
class LocaleAs {
public:
    explicit LocaleAs(const char* value) {
        if (const char* old = std::getenv("LC_ALL")) {
            saved = old;
        }
        setenv("LC_ALL", value, 1);
    }
    ~LocaleAs() {
        if (saved) {
            setenv("LC_ALL", saved->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }

private:
    std::optional<std::string> saved;
};

TEST_F(TerminalBackendTest, CodePointsAreSentAsTheLocaleShowsThemAndOnlyWhenTheyChange) {
    const struct {
        const char* locale;
        const char* shown;
    } cases[] = {
        // A wide character is one cell of the grid: its stand-in.
        {"C.UTF-8", "\u2500?\u00e9"},
        {"C", "-?e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        LocaleAs locale(c.locale);
        std::setlocale(LC_CTYPE, "C");
        const std::string numericBefore = std::setlocale(LC_NUMERIC, nullptr);
        TerminalBackend& terminal = open();
        const auto draw = [&](const std::u32string& cells) {
            for (std::size_t i = 0; i < cells.size(); ++i) {
                terminal.drawCell(Vector(static_cast<float>(10 + i), 3.0f), cells[i], WHITE);
            }
            terminal.present();
            return screen();
        };
        const std::string first = draw(U"\u2500\u9b5a\u00e9");
        EXPECT_TRUE(contains(first, c.shown)) << testing::PrintToString(first);
        if (std::string(c.locale) == "C") {
            for (unsigned char byte : first) {
                EXPECT_LT(byte, 0x80u);
            }
        }
        // What the terminal already shows is not sent again.
        EXPECT_EQ(draw(decodeUtf8Lenient(c.shown)), "");
        EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numericBefore);
        backend->close();
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
        backend.reset();
    }
}

TEST_F(TerminalBackendTest, NamedColoursOnBlackSendTheSameBytesAtEveryDepth) {
    const auto frames = [&] {
        TerminalBackend& terminal = open();
        std::string sent;
        for (int frame = 0; frame < 3; ++frame) {
            for (int i = 0; i < 8; ++i) {
                terminal.drawCell(Vector(static_cast<float>(10 + i + frame), 3.0f), 'A' + i,
                                  static_cast<Color>(i));
            }
            terminal.drawCell(Vector(1.0f, 1.0f), '#', toRgb(GREEN), toRgb(BLACK));
            terminal.present();
            sent += screen() + "|";
        }
        backend.reset();
        screen();
        return sent;
    };
    std::string plain;
    {
        ColorTermAs unset(nullptr);
        plain = frames();
    }
    ColorTermAs truecolor("truecolor");
    EXPECT_EQ(frames(), plain);
    for (char ch = 'B'; ch <= 'H'; ++ch) {
        EXPECT_TRUE(contains(plain, std::string(1, ch))) << ch;
    }
}

TEST_F(TerminalBackendTest, OtherColoursAreSentAtTheTerminalsDepth) {
    const struct {
        const char* term;
        const char* colorTerm;
        TerminalColours::Depth depth;
        const char* first;  // in the first frame
        const char* second; // in the second, whose background is a level bluer
    } cases[] = {
        {"xterm-256color", "truecolor", TerminalColours::Depth::TRUE_COLOUR,
         "\x1b"
         "7\x1b[4;12H\x1b[0;1;38;2;255;128;0;48;2;0;0;64mA\x1b"
         "8",
         "\x1b"
         "7\x1b[4;12H\x1b[0;1;38;2;255;128;0;48;2;0;0;65mA\x1b"
         "8"},
        {"xterm-256color", nullptr, TerminalColours::Depth::PALETTE_256, "38;5;208", nullptr},
        {"xterm", nullptr, TerminalColours::Depth::EIGHT, "\x1b[33m", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.term << " " << (c.colorTerm ? c.colorTerm : "-"));
        setenv("TERM", c.term, 1);
        ColorTermAs colorTerm(c.colorTerm);
        TerminalBackend& terminal = open();
        EXPECT_EQ(terminal.getColourDepth(), c.depth);
        const auto frame = [&](std::uint8_t blue) {
            terminal.drawCell(Vector(10.0f, 3.0f), 'A', Rgb{255, 128, 0}, Rgb{0, 0, blue});
            terminal.present();
            return screen();
        };
        const std::string first = frame(64);
        EXPECT_TRUE(contains(first, c.first)) << testing::PrintToString(first);
        EXPECT_TRUE(contains(first, "A"));
        // The same frame again sends nothing; one level apart, only what the
        // terminal can tell apart.
        EXPECT_EQ(frame(64), "");
        const std::string second = frame(65);
        if (c.second != nullptr) {
            EXPECT_EQ(second, c.second);
        } else {
            EXPECT_EQ(second, "");
        }
        backend.reset();
        screen();
    }
}

// ncurses may send any cell of a row it changes again, in the nearest
// colour: the exact cells of that row follow, and only theirs.
TEST_F(TerminalBackendTest, ExactColoursAreSentAgainOnlyWhereNeeded) {
    setenv("TERM", "xterm-256color", 1);
    ColorTermAs truecolor("truecolor");
    TerminalBackend& terminal = open();
    const auto frame = [&](std::uint8_t blue, char named) {
        terminal.drawCell(Vector(10.0f, 3.0f), 'A', Rgb{255, 128, 0}, Rgb{0, 0, blue});
        terminal.drawCell(Vector(14.0f, 3.0f), 'B', Rgb{10, 200, 30}, Rgb{0, 0, 64});
        terminal.drawCell(Vector(20.0f, 3.0f), named, GREEN);
        terminal.drawCell(Vector(10.0f, 5.0f), 'C', Rgb{10, 200, 30}, Rgb{0, 0, 64});
        terminal.present();
        return screen();
    };
    const std::string a = "\x1b[4;12H\x1b[0;1;38;2;255;128;0;48;2;0;0;65mA";
    const std::string b = "\x1b[4;16H\x1b[0;1;38;2;10;200;30;48;2;0;0;64mB";
    const std::string c = "\x1b[6;12H";
    EXPECT_TRUE(contains(frame(64, 'x'), c));
    // An exact colour alone: that cell, nothing of ncurses'.
    EXPECT_EQ(frame(65, 'x'), "\x1b"
                              "7" +
                                  a +
                                  "\x1b"
                                  "8");
    // A glyph of the row: its exact cells again, not the other row's.
    const std::string sent = frame(65, 'y');
    EXPECT_TRUE(contains(sent, "y")) << testing::PrintToString(sent);
    EXPECT_TRUE(contains(sent, "\x1b"
                               "7" +
                                   a + b +
                                   "\x1b"
                                   "8"))
        << testing::PrintToString(sent);
    EXPECT_FALSE(contains(sent, c)) << testing::PrintToString(sent);
}

// An 8-colour xterm has 64 pairs: more combinations than it has pairs left
// fall back to the nearest named colour, and later frames make their own.
TEST_F(TerminalBackendTest, ColoursBeyondThePairsLeftFallBackAndRecover) {
    setenv("TERM", "xterm", 1);
    ColorTermAs unset(nullptr);
    TerminalBackend& terminal = open();
    const auto everyCombination = [&] {
        for (int fg = 0; fg < 8; ++fg) {
            for (int bg = 1; bg < 8; ++bg) {
                terminal.drawCell(Vector(static_cast<float>(fg * 8 + bg), 5.0f),
                                  static_cast<char>('0' + fg * 8 + bg),
                                  toRgb(static_cast<Color>(fg)), toRgb(static_cast<Color>(bg)));
            }
        }
        terminal.present();
        return screen();
    };
    const std::string first = everyCombination();
    for (int fg = 0; fg < 8; ++fg) {
        for (int bg = 1; bg < 8; ++bg) {
            EXPECT_TRUE(contains(first, std::string(1, static_cast<char>('0' + fg * 8 + bg))))
                << fg << " on " << bg;
        }
    }
    // The same pairs again: nothing changed.
    EXPECT_EQ(everyCombination(), "");
    terminal.drawCell(Vector(1.0f, 1.0f), 'Q', toRgb(WHITE), toRgb(BLUE));
    terminal.present();
    const std::string last = screen();
    EXPECT_TRUE(contains(last, "\x1b[44mQ")) << testing::PrintToString(last);
}

TEST_F(TerminalBackendTest, CellsRoundToTheNearestAndStayInsideTheGrid) {
    TerminalBackend& terminal = open();
    terminal.drawCell(Vector(2.6f, 1.4f), 'A', WHITE);  // column 3, row 1
    terminal.drawCell(Vector(78.0f, 1.0f), '&', WHITE); // right of the grid
    terminal.drawCell(Vector(-0.6f, 1.0f), '$', WHITE); // left of it
    terminal.drawCell(Vector(5.0f, 24.0f), '%', WHITE); // below it
    terminal.drawCell(Vector(9.0f, 9.0f), '#', BLACK);  // invisible, as in the window
    terminal.present();
    const std::string sent = screen();
    // The 78-column grid sits one column in from the 80-column terminal's
    // edge; xterm's cursor addressing is 1-based: row 2, column 5.
    EXPECT_TRUE(contains(sent, "\x1b[2;5H")) << sent;
    EXPECT_TRUE(contains(sent, "A"));
    EXPECT_FALSE(contains(sent, "&"));
    EXPECT_FALSE(contains(sent, "$"));
    EXPECT_FALSE(contains(sent, "%"));
    EXPECT_FALSE(contains(sent, "#"));
}

TEST_F(TerminalBackendTest, KeysArePressedNowAndReleasedAtTheNextPoll) {
    open();
    type("q");
    std::vector<InputEvent> events = pollAll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::KEY_PRESSED);
    EXPECT_EQ(events[0].key, KeyboardKey::Q);
    // The character it typed follows the press.
    EXPECT_EQ(events[1].kind, InputEvent::Kind::TEXT_ENTERED);
    EXPECT_EQ(events[1].character, U'q');
    events = pollAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::KEY_RELEASED);
    EXPECT_EQ(events[0].key, KeyboardKey::Q);
    EXPECT_TRUE(pollAll().empty());

    // Twice in one frame: released in between.
    type("pp");
    events = pollAll();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::KEY_PRESSED);
    EXPECT_EQ(events[1].kind, InputEvent::Kind::TEXT_ENTERED);
    EXPECT_EQ(events[2].kind, InputEvent::Kind::KEY_RELEASED);
    EXPECT_EQ(events[3].kind, InputEvent::Kind::KEY_PRESSED);
    EXPECT_EQ(events[3].key, KeyboardKey::P);
    EXPECT_EQ(events[4].kind, InputEvent::Kind::TEXT_ENTERED);
    EXPECT_EQ(events[4].character, U'p');
    // And released once more, not twice.
    events = pollAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::KEY_RELEASED);
    EXPECT_EQ(events[0].key, KeyboardKey::P);
    EXPECT_TRUE(pollAll().empty());
}

// What a poll gave, in short: "+A" pressed, "-A" released, "'a'" typed.
std::string describe(const std::vector<InputEvent>& events) {
    std::string text;
    for (const InputEvent& e : events) {
        switch (e.kind) {
        case InputEvent::Kind::KEY_PRESSED:
            text += "+" + std::to_string(static_cast<int>(e.key)) + " ";
            break;
        case InputEvent::Kind::KEY_RELEASED:
            text += "-" + std::to_string(static_cast<int>(e.key)) + " ";
            break;
        case InputEvent::Kind::TEXT_ENTERED:
            text += "'" + std::string(1, static_cast<char>(e.character)) + "' ";
            break;
        default: text += "? "; break;
        }
    }
    return text;
}

std::string pressed(KeyboardKey key) { return "+" + std::to_string(static_cast<int>(key)) + " "; }
std::string released(KeyboardKey key) { return "-" + std::to_string(static_cast<int>(key)) + " "; }

// A key typed n times between two polls is pressed n times and released n
// times, each release after its press, however many polls follow; with the
// keyboard protocol too, where releases are real and a key typed before it
// was on may be let go through it.
TEST_F(TerminalBackendTest, EveryKeyTypedIsReleasedOnce) {
    const struct {
        bool protocol;
        std::string bytes;
        std::string keys; // each key's letter once per press
    } cases[] = {
        {false, "a", "a"},
        {false, "aa", "aa"},
        {false, "aaa", "aaa"},
        {false, "ab", "ab"},
        {false, "aab", "aab"},
        {false, "aba", "aba"},
        {false, "abab", "abab"},
        {true, "\x1b[97u\x1b[97;1:3u", "a"},
        {true, "\x1b[97u\x1b[97;1:3u\x1b[97u\x1b[97;1:3u", "aa"},
        {true, "\x1b[97u\x1b[98u\x1b[97;1:3u\x1b[98;1:3u\x1b[97u\x1b[97;1:3u", "aba"},
        {true, "a", "a"},
        {true, "aa\x1b[97;1:3u", "aa"},
        {true, "a\x1b[97u\x1b[97;1:3u", "aa"},
        {true, "ab\x1b[98;1:3u", "ab"},
    };
    for (const int polls : {2, 3}) {
        for (const auto& c : cases) {
            SCOPED_TRACE((c.protocol ? "protocol, " : "") + c.keys + ", " + std::to_string(polls) +
                         " polls");
            if (c.protocol) {
                openWithKeyboardProtocol();
            } else {
                open();
            }
            type(c.bytes);
            std::vector<InputEvent> events;
            for (int poll = 0; poll < polls; ++poll) {
                const std::vector<InputEvent> some = pollAll();
                events.insert(events.end(), some.begin(), some.end());
            }
            std::map<KeyboardKey, int> presses;
            std::map<KeyboardKey, int> releases;
            for (const InputEvent& e : events) {
                if (e.kind == InputEvent::Kind::KEY_PRESSED) {
                    EXPECT_EQ(presses[e.key], releases[e.key]) << "pressed while down";
                    ++presses[e.key];
                } else if (e.kind == InputEvent::Kind::KEY_RELEASED) {
                    ++releases[e.key];
                    EXPECT_EQ(presses[e.key], releases[e.key]) << "released while up";
                }
            }
            std::map<KeyboardKey, int> typed;
            for (const char ch : c.keys) {
                ++typed[platform::keyForCharacter(ch)];
            }
            EXPECT_EQ(presses, typed) << describe(events);
            EXPECT_EQ(releases, typed) << describe(events);
            backend.reset();
            screen();
        }
    }
}

// A terminal that answers the keyboard protocol's query has its reports
// turned on, and a held key then behaves as in the window: one press, a
// real release, repeats only with key repeat on. Closing pops the flags.
TEST_F(TerminalBackendTest, KeyboardProtocolMakesHeldKeysBehaveAsInTheWindow) {
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "key repeat on" : "key repeat off");
        backend.emplace(78, 24, slave, slave);
        backend->setKeyRepeat(repeat);
        ASSERT_EQ(backend->open(), 0);
        EXPECT_TRUE(contains(screen(), platform::KEYBOARD_QUERY));
        EXPECT_FALSE(backend->hasKeyboardProtocol());
        type("\x1b[?0u\x1b[?62;22c");
        EXPECT_TRUE(pollAll().empty());
        EXPECT_TRUE(backend->hasKeyboardProtocol());
        EXPECT_EQ(screen(), platform::KEYBOARD_PUSH);
        EXPECT_EQ(countLog("TerminalBackend: The terminal reports key presses and releases."),
                  repeat ? 2 : 1);

        // Right held for three frames of repeats, then let go.
        type("\x1b[1;1:1C");
        EXPECT_EQ(describe(pollAll()), pressed(KeyboardKey::RIGHT));
        type("\x1b[1;1:2C\x1b[1;1:2C");
        const std::string repeats =
            repeat ? pressed(KeyboardKey::RIGHT) + pressed(KeyboardKey::RIGHT) : std::string();
        EXPECT_EQ(describe(pollAll()), repeats);
        EXPECT_TRUE(pollAll().empty()) << "no release is made up while the key is held";
        type("\x1b[1;1:3C");
        EXPECT_EQ(describe(pollAll()), released(KeyboardKey::RIGHT));

        // A letter with Shift: one press and its character, repeats typing
        // only with key repeat on, then the release.
        type("\x1b[97;2;65u\x1b[97;2:2;65u");
        std::string expected = pressed(KeyboardKey::A) + "'A' ";
        if (repeat) {
            expected += pressed(KeyboardKey::A) + "'A' ";
        }
        EXPECT_EQ(describe(pollAll()), expected);
        type("\x1b[97;2:3u");
        EXPECT_EQ(describe(pollAll()), released(KeyboardKey::A));

        // Ctrl-C still stops.
        type("\x1b[99;5u");
        const std::vector<InputEvent> stop = pollAll();
        ASSERT_EQ(stop.size(), 1u);
        EXPECT_EQ(stop[0].kind, InputEvent::Kind::STOP_REQUESTED);

        backend->close();
        const std::string closing = screen();
        EXPECT_EQ(closing.find(platform::KEYBOARD_POP), 0u) << "popped before the rest";
        backend.reset();
    }
}

// Through the managers, as a game sees it: in a terminal that speaks the
// protocol a held key stays down from its press to its real release, and
// the input manager's key repeat decides whether it presses again.
TEST_F(TerminalBackendTest, HeldKeysThroughTheInputManagerMatchTheWindow) {
    struct Counter : Object {
        int eventHandler(const Event* event) override {
            if (event->getType() == KEYBOARD_EVENT) {
                const auto* key = static_cast<const EventKeyboard*>(event);
                if (key->getKey() == KeyboardKey::RIGHT) {
                    (key->getKeyboardAction() == KeyboardAction::PRESSED ? presses : releases)++;
                }
            }
            return 0;
        }
        int presses = 0;
        int releases = 0;
    };
    DisplayManager& display = DisplayManager::getInstance();
    InputManager& input = InputManager::getInstance();
    for (const bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "key repeat on" : "key repeat off");
        ASSERT_EQ(display.setBackend(std::make_unique<TerminalBackend>(78, 24, slave, slave)), 0);
        ASSERT_EQ(display.startUp(), 0);
        input.setKeyRepeat(repeat);
        ASSERT_EQ(input.startUp(), 0);
        screen();
        type("\x1b[?0u\x1b[?62;22c");
        input.getInput();
        auto* counter = new Counter();
        type("\x1b[1;1:1C");
        input.getInput();
        // Held over frames with the terminal repeating it.
        for (int frame = 0; frame < 3; ++frame) {
            type("\x1b[1;1:2C");
            input.getInput();
            EXPECT_TRUE(input.isKeyDown(KeyboardKey::RIGHT)) << "frame " << frame;
        }
        EXPECT_EQ(counter->presses, repeat ? 4 : 1);
        EXPECT_EQ(counter->releases, 0);
        type("\x1b[1;1:3C");
        input.getInput();
        EXPECT_FALSE(input.isKeyDown(KeyboardKey::RIGHT));
        EXPECT_EQ(counter->releases, 1);
        // Let go while another window has the focus: no release comes, but
        // the focus report lets go of every key, as in the window.
        type("\x1b[1;1:1C");
        input.getInput();
        EXPECT_TRUE(input.isKeyDown(KeyboardKey::RIGHT));
        type("\x1b[O");
        input.getInput();
        EXPECT_FALSE(input.isKeyDown(KeyboardKey::RIGHT));
        WorldManager::getInstance().markForDelete(counter);
        WorldManager::getInstance().update();
        input.shutDown();
        display.shutDown();
        display.setBackend(nullptr);
        screen();
    }
}

// Key repeat set while open applies to the next repeats.
TEST_F(TerminalBackendTest, KeyRepeatSetWhileOpenAppliesAtOnce) {
    open();
    type("\x1b[?1u\x1b[?62c");
    pollAll();
    ASSERT_TRUE(backend->hasKeyboardProtocol());
    type("\x1b[98u\x1b[98;1:2u");
    EXPECT_EQ(describe(pollAll()), pressed(KeyboardKey::B) + "'b' ");
    backend->setKeyRepeat(true);
    type("\x1b[98;1:2u");
    EXPECT_EQ(describe(pollAll()), pressed(KeyboardKey::B) + "'b' ");
}

// A terminal that only answers the device attributes is driven as before:
// keys typed and released a frame later, nothing pushed, the same frames.
TEST_F(TerminalBackendTest, WithoutTheKeyboardProtocolKeysAreTypedAsBefore) {
    open();
    type("\x1b[?62;22c");
    EXPECT_TRUE(pollAll().empty());
    EXPECT_FALSE(backend->hasKeyboardProtocol());
    EXPECT_EQ(screen(), "");
    type("\x1b[C");
    EXPECT_EQ(describe(pollAll()), pressed(KeyboardKey::RIGHT));
    EXPECT_EQ(describe(pollAll()), released(KeyboardKey::RIGHT));
    // An answer that comes too late changes nothing.
    type("\x1b[?0u");
    pollAll();
    EXPECT_FALSE(backend->hasKeyboardProtocol());
    backend->close();
    EXPECT_FALSE(contains(screen(), platform::KEYBOARD_POP));
}

TEST(KeyboardReplyTest, FindsTheAnswersInWhatTheTerminalSent) {
    using platform::KeyboardReply;
    const struct {
        std::string bytes;
        KeyboardReply reply;
    } cases[] = {
        {"", KeyboardReply::NONE},
        {"\x1b[?0u", KeyboardReply::SUPPORTED},
        {"q\x1b[?31u\x1b[?62;22c", KeyboardReply::SUPPORTED},
        {"\x1b[?62;22c", KeyboardReply::UNSUPPORTED},
        {"\x1b[?1;2c", KeyboardReply::UNSUPPORTED},
        {"\x1b[?2026;2$y\x1b[?6c", KeyboardReply::UNSUPPORTED},
        {"\x1b[?62;22", KeyboardReply::NONE},
        {"\x1b[?1", KeyboardReply::NONE},
        {"\x1b[?2026;2$y", KeyboardReply::NONE},
        {"\x1b[?;u", KeyboardReply::NONE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::keyboardReply(c.bytes), c.reply) << c.bytes.substr(1);
    }
}

TEST_F(TerminalBackendTest, LoneEscapeArrivesOneFrameLater) {
    open();
    type("\x1b");
    EXPECT_TRUE(pollAll().empty());
    const std::vector<InputEvent> events = pollAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key, KeyboardKey::ESCAPE);
}

TEST_F(TerminalBackendTest, MouseReportsArriveInCells) {
    open();
    // Terminal column 42 (1-based) is grid column 40: the grid starts one
    // column in.
    type("\x1b[<35;42;23M\x1b[<0;42;23M\x1b[<0;42;23m");
    const std::vector<InputEvent> events = pollAll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::MOUSE_MOVED);
    EXPECT_EQ(events[0].position, Vector(40.0f, 22.0f));
    EXPECT_EQ(events[1].kind, InputEvent::Kind::MOUSE_PRESSED);
    EXPECT_EQ(events[1].button, MouseButton::LEFT);
    EXPECT_EQ(events[1].position, Vector(40.0f, 22.0f));
}

TEST_F(TerminalBackendTest, CtrlCAndSigtermAskForAStop) {
    open();
    type("\x03");
    std::vector<InputEvent> events = pollAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::STOP_REQUESTED);

    struct sigaction current;
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
    ASSERT_NE(current.sa_handler, SIG_DFL) << "SIGTERM would end the test";
    raise(SIGTERM);
    events = pollAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::STOP_REQUESTED);
    EXPECT_TRUE(pollAll().empty());
    backend->close();
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST_F(TerminalBackendTest, OriginCentresTheGridWithTheOddCellRightAndBelow) {
    struct Case {
        int terminal;
        int grid;
        int origin;
    };
    const Case cases[] = {{80, 78, 1}, {100, 78, 11}, {79, 78, 0}, {30, 24, 3},
                          {24, 24, 0}, {20, 24, 0},   {0, 78, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalBackend::originFor(c.terminal, c.grid), c.origin)
            << c.terminal << " cells for " << c.grid;
    }
}

TEST_F(TerminalBackendTest, LargerTerminalCentresTheGridAndMapsThePointerBack) {
    resize(100, 30);
    TerminalBackend& terminal = open();
    EXPECT_EQ(terminal.getOriginColumn(), 11);
    EXPECT_EQ(terminal.getOriginRow(), 3);
    terminal.drawCell(Vector(0.0f, 0.0f), 'A', WHITE);
    terminal.drawCell(Vector(77.0f, 23.0f), 'Z', WHITE);
    terminal.present();
    const std::string sent = screen();
    // 1-based: the grid's corners at row 4, column 12 and row 27, column 89.
    const std::size_t a = sent.find("\x1b[4;12H");
    const std::size_t z = sent.find("\x1b[27;89H");
    ASSERT_NE(a, std::string::npos) << sent;
    ASSERT_NE(z, std::string::npos) << sent;
    EXPECT_LT(a, sent.find('A'));
    EXPECT_LT(z, sent.find('Z'));

    // The pointer over those two cells, and one left of the grid.
    type("\x1b[<35;12;4M\x1b[<0;89;27M\x1b[<35;5;4M");
    const std::vector<InputEvent> events = pollAll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].position, Vector(0.0f, 0.0f));
    EXPECT_EQ(events[1].position, Vector(77.0f, 23.0f));
    EXPECT_EQ(events[2].position, Vector(-7.0f, 0.0f));
}

// A grid of another shape is centred, and held, by its own size.
TEST_F(TerminalBackendTest, AGridOfAnotherShapeIsCentredAndHeldByItsSize) {
    backend.emplace(40, 10, slave, slave);
    ASSERT_EQ(backend->open(), 0);
    screen();
    EXPECT_EQ(backend->getOriginColumn(), 20);
    EXPECT_EQ(backend->getOriginRow(), 7);
    backend->drawCell(Vector(39.0f, 9.0f), 'Z', WHITE);
    backend->drawCell(Vector(40.0f, 9.0f), 'Q', WHITE);
    backend->present();
    std::string sent = screen();
    // 1-based: the grid's last cell at row 17, column 60; the cell past it is left out.
    const std::size_t z = sent.find("\x1b[17;60H");
    ASSERT_NE(z, std::string::npos) << sent;
    EXPECT_LT(z, sent.find('Z'));
    EXPECT_FALSE(contains(sent, "Q"));

    resize(80, 9);
    backend->present();
    sent = screen();
    EXPECT_TRUE(backend->isHolding());
    EXPECT_TRUE(contains(sent, "Terminal too small: needs 40 x 10, has 80 x 9")) << sent;
    resize(40, 10);
    backend->present();
    screen();
    EXPECT_FALSE(backend->isHolding());
    EXPECT_EQ(backend->getOriginColumn(), 0);
}

TEST_F(TerminalBackendTest, SmallTerminalShowsANoticeUntilItGrows) {
    TerminalBackend& terminal = open();
    EXPECT_FALSE(terminal.isHolding());
    resize(60, 20);
    terminal.drawCell(Vector(1.0f, 1.0f), 'X', WHITE);
    terminal.present();
    std::string sent = screen();
    EXPECT_TRUE(terminal.isTooSmall());
    EXPECT_TRUE(terminal.isHolding());
    EXPECT_TRUE(contains(sent, "Terminal too small: needs 78 x 24, has 60 x 20")) << sent;
    EXPECT_TRUE(contains(sent, "press Q to quit.")) << "the notice does not say how to leave";
    EXPECT_FALSE(contains(sent, "X"));
    EXPECT_EQ(countLog("TerminalBackend: Terminal of 60 x 20 is smaller than the 78 x 24 needed."),
              1);

    resize(80, 24);
    terminal.drawCell(Vector(1.0f, 1.0f), 'X', WHITE);
    terminal.present();
    sent = screen();
    EXPECT_FALSE(terminal.isTooSmall());
    EXPECT_FALSE(terminal.isHolding());
    EXPECT_TRUE(contains(sent, "X"));
    EXPECT_FALSE(contains(sent, "too small")) << sent;
}

TEST(SizeNoticeTest, WrapsAtSpacesWithinTheWidth) {
    using Lines = std::vector<std::string>;
    const std::string notice = TerminalBackend::sizeNotice(78, 24, 60, 20);
    EXPECT_EQ(TerminalBackend::wrapNotice(notice, 60),
              (Lines{"Terminal too small: needs 78 x 24, has 60 x 20. Enlarge it,",
                     "or press Q to quit."}));
    EXPECT_EQ(TerminalBackend::wrapNotice(notice, 200), Lines{notice});
    EXPECT_EQ(TerminalBackend::wrapNotice("ab abcdefgh c", 4), (Lines{"ab", "abcd", "efgh", "c"}));
    EXPECT_EQ(TerminalBackend::wrapNotice(notice, 0), Lines{});
}

TEST_F(TerminalBackendTest, CloseGivesTheTerminalBack) {
    TerminalBackend& terminal = open();
    struct termios during;
    ASSERT_EQ(tcgetattr(slave, &during), 0);
    EXPECT_FALSE(sameModes(before, during)) << "the backend should have set raw modes";
    terminal.close();
    const std::string sent = screen();
    struct termios after;
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_TRUE(sameModes(before, after));
    EXPECT_TRUE(contains(sent, "\x1b[?1003l"));
    EXPECT_TRUE(contains(sent, "\x1b[?1049l")); // the shell's screen back
}

TEST_F(TerminalBackendTest, OpeningFailsWithALogLineWithoutATerminal) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    TerminalBackend piped(78, 24, pipeEnds[0], pipeEnds[1]);
    EXPECT_EQ(piped.open(), -1);
    EXPECT_EQ(countLog("TerminalBackend: Input and output are not a terminal."), 1);
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    setenv("TERM", "no-such-terminal", 1);
    TerminalBackend unknown(78, 24, slave, slave);
    EXPECT_EQ(unknown.open(), -1);
    EXPECT_EQ(countLog("TerminalBackend: Unable to drive a terminal of type 'no-such-terminal'."),
              1);

    setenv("TERM", "dumb", 1);
    TerminalBackend dumb(78, 24, slave, slave);
    EXPECT_EQ(dumb.open(), -1);
    EXPECT_EQ(countLog("TerminalBackend: A terminal of type 'dumb' cannot place the cursor."), 1);
    struct termios after;
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_TRUE(sameModes(before, after));
}

// A crash, or a second stop signal when the orderly stop did not come, gives
// the terminal back before the process dies of it.
TEST_F(TerminalBackendTest, DyingRestoresTheTerminalAndStillDies) {
    struct Case {
        const char* name;
        void (*die)();
        int signal;
    };
    const Case cases[] = {
        {"a crash", [] { abort(); }, SIGABRT},
        {"a second SIGTERM",
         [] {
             raise(SIGTERM);
             raise(SIGTERM);
         },
         SIGTERM},
        {"SIGINT, then SIGTERM",
         [] {
             raise(SIGINT);
             raise(SIGTERM);
         },
         SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &before), 0);
        const Death death = dieAfterDrawing([](TerminalBackend&) {}, c.die);
        const int status = death.status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal);
        ASSERT_FALSE(death.afterDrawn.empty());
        const std::string& after = death.afterDrawn;
        EXPECT_TRUE(contains(after, "\x1b[?1003l"));
        EXPECT_TRUE(contains(after, "\x1b[?1049l"));
        struct termios modes;
        ASSERT_EQ(tcgetattr(slave, &modes), 0);
        EXPECT_TRUE(sameModes(before, modes));
    }
}

// A crash after the keyboard protocol was turned on pops its flags too, so
// that the shell gets its keys back as it knows them.
TEST_F(TerminalBackendTest, DyingPopsTheKeyboardProtocol) {
    // Answered before the backend asks: read at its first poll.
    ASSERT_NO_FATAL_FAILURE(answerAsKitty());
    const Death death = dieAfterDrawing(takeUpKeyboardProtocol, [] { abort(); });
    const int status = death.status;
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    ASSERT_FALSE(death.afterDrawn.empty());
    const std::string& after = death.afterDrawn;
    const std::size_t popped = after.find(platform::KEYBOARD_POP);
    ASSERT_NE(popped, std::string::npos);
    EXPECT_LT(popped, after.find("\x1b[?1003l"));
}

// Leaving the keyboard protocol, everything it reported is read by the game,
// even the release of the quitting key sent after the flags were popped, as
// kitty does when the key comes up just then. Nothing is left for the shell.
TEST_F(TerminalBackendTest, LeavingTheKeyboardProtocolLeavesNothingForTheShell) {
    struct Case {
        const char* name;
        const char* quit;      // typed before the game leaves
        bool stop;             // whether it asks for a stop (else a Q press)
        const char* beforePop; // sent while the game waits to leave
        const char* afterPop;  // sent after the pop, before the answer
        bool answers;          // whether the terminal answers the query
    };
    const Case cases[] = {
        {"Q let go at once", "\x1b[113u", false, "\x1b[113;1:3u", "", true},
        {"Q let go after the pop", "\x1b[113u", false, "", "\x1b[113;1:3u", true},
        {"Ctrl-C, C let go last", "\x1b[57442;5u\x1b[99;5u", true, "\x1b[57442;5:3u",
         "\x1b[99;1:3u", true},
        {"a terminal that never answers", "\x1b[113u", false, "", "\x1b[113;1:3u", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalBackend& terminal = openWithKeyboardProtocol();
        type(c.quit);
        bool asked = false;
        for (const InputEvent& event : pollAll()) {
            asked = asked || (c.stop ? event.kind == InputEvent::Kind::STOP_REQUESTED
                                     : event.kind == InputEvent::Kind::KEY_PRESSED &&
                                           event.key == KeyboardKey::Q);
        }
        EXPECT_TRUE(asked);
        const auto start = std::chrono::steady_clock::now();
        std::thread leaving([&terminal] { terminal.close(); });
        // The fake terminal: a release on its way, then what it sends after
        // it took the pop in, then its answer to the query after the pop.
        usleep(20000);
        ASSERT_EQ(write(master, c.beforePop, strlen(c.beforePop)),
                  static_cast<ssize_t>(strlen(c.beforePop)));
        std::string sent;
        while (!contains(sent, "\x1b[<u") &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
            sent += screen(20);
        }
        ASSERT_TRUE(contains(sent, "\x1b[<u\x1b[c")) << "no pop followed by a query";
        const std::string reply = std::string(c.afterPop) + (c.answers ? "\x1b[?62;22c" : "");
        ASSERT_EQ(write(master, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
        leaving.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 2.0) << "leaving waited too long";
        sent += screen();
        EXPECT_LT(sent.find("\x1b[<u"), sent.find("\x1b[?1003l"));
        if (c.answers) {
            EXPECT_EQ(leftUnread(), "");
        }
        // What the shell types once the game has gone stays the shell's.
        type("ls\n");
        EXPECT_EQ(leftUnread(), "ls\n");
    }
}

TerminalBackend* signalled = nullptr;

bool underAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// Every signal that ends the process gives the terminal back first, every
// mode the game switched on switched off and the terminal's modes put back,
// and the exit status still tells what ended it. SIGINT and SIGTERM are a
// stop asked for, ending the game in order.
TEST_F(TerminalBackendTest, EverySignalGivesTheTerminalBack) {
    const int signals[] = {SIGHUP,  SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2,
                           SIGALRM, SIGINT,  SIGTERM, SIGSEGV, SIGABRT};
    for (const int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &before), 0);
        ASSERT_NO_FATAL_FAILURE(answerAsKitty());
        const Death death = dieAfterDrawing(
            [](TerminalBackend& terminal) {
                takeUpKeyboardProtocol(terminal);
                signalled = &terminal;
            },
            [signal] {
                kill(getpid(), signal);
                // Still here: a stop asked for, which the game takes as input.
                for (int i = 0; i < 100; ++i) {
                    InputEvent event;
                    while (signalled->pollInput(event)) {
                        if (event.kind == InputEvent::Kind::STOP_REQUESTED) {
                            signalled->close();
                            _exit(0);
                        }
                    }
                    usleep(10000);
                }
            });
        const int status = death.status;
        EXPECT_TRUE(contains(death.sent, "\x1b[>27u")) << "the protocol was never on";
        EXPECT_EQ(modesLeftOn(death.sent), std::vector<std::string>{});
        struct termios modes;
        ASSERT_EQ(tcgetattr(slave, &modes), 0);
        EXPECT_TRUE(sameModes(before, modes));
        if (signal == SIGINT || signal == SIGTERM) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
            continue;
        }
        if (signal == SIGSEGV && underAddressSanitizer()) {
            // Its handler, put back by the crash guard, ends the process itself.
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

// Stopped by SIGTSTP, the game gives the terminal back while it waits, and
// once continued takes it again and draws everything anew.
TEST_F(TerminalBackendTest, AStoppedGameGivesTheTerminalBackUntilContinued) {
    ASSERT_NO_FATAL_FAILURE(answerAsKitty());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setpgid(0, 0); // a group of its own, which a stop signal may stop
        TerminalBackend terminal(78, 24, slave, slave);
        if (terminal.open() != 0) {
            _exit(3);
        }
        for (int frame = 0; frame < 1000; ++frame) {
            InputEvent event;
            while (terminal.pollInput(event)) {
                if (event.kind == InputEvent::Kind::STOP_REQUESTED) {
                    terminal.close();
                    _exit(0);
                }
            }
            terminal.drawCell(Vector(0.0f, 0.0f), '@', RED);
            terminal.present();
            usleep(10000);
        }
        _exit(4);
    }
    const auto readUntil = [this](const std::string& part, std::string& sent) {
        for (int i = 0; i < 100 && !contains(sent, part); ++i) {
            sent += screen(30);
        }
        return contains(sent, part);
    };
    std::string sent;
    EXPECT_TRUE(readUntil("\x1b[>27u", sent));
    EXPECT_TRUE(readUntil("@", sent));

    ASSERT_EQ(kill(child, SIGTSTP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    sent += screen();
    EXPECT_EQ(modesLeftOn(sent), std::vector<std::string>{});
    struct termios modes;
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    EXPECT_TRUE(sameModes(before, modes));

    ASSERT_EQ(kill(child, SIGCONT), 0);
    std::string resumed;
    EXPECT_TRUE(readUntil("@", resumed)) << "nothing drawn again";
    for (const char* on : {"\x1b[?1049h", "\x1b[?1003h", "\x1b[>27u"}) {
        EXPECT_TRUE(contains(resumed, on)) << "not switched on again: " << on + 1;
    }
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    EXPECT_FALSE(sameModes(before, modes)) << "the game's modes were not set again";

    ASSERT_EQ(kill(child, SIGTERM), 0);
    resumed += screen(500);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(modesLeftOn(sent + resumed), std::vector<std::string>{});
}

// A stop asked for while a frame runs long (a Ctrl-C typed, SIGTERM) ends
// the game within a second, the terminal given back, and the exit status
// that of a game stopped in order.
TEST_F(TerminalBackendTest, AStopEndsAGameStuckInAFrame) {
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "Ctrl-C typed" : "SIGTERM");
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &before), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TerminalBackend terminal(78, 24, slave, slave);
            if (terminal.open() != 0) {
                _exit(3);
            }
            platform::watchStopDeadline();
            InputEvent event;
            while (terminal.pollInput(event)) {
            }
            terminal.drawCell(Vector(0.0f, 0.0f), '@', RED);
            terminal.present();
            // A frame of 20 seconds.
            for (int i = 0; i < 2000; ++i) {
                usleep(10000);
            }
            _exit(4);
        }
        std::string sent;
        for (int i = 0; i < 100 && !contains(sent, "@"); ++i) {
            sent += screen(30);
        }
        ASSERT_TRUE(contains(sent, "@"));
        const auto start = std::chrono::steady_clock::now();
        if (typed) {
            type("\x03");
        } else {
            ASSERT_EQ(kill(child, SIGTERM), 0);
        }
        int status = 0;
        pid_t ended = 0;
        while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            sent += screen(20);
        }
        if (ended == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the stop was not honoured";
        }
        sent += screen();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 5.0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), platform::STOPPED_STATUS);
        EXPECT_EQ(modesLeftOn(sent), std::vector<std::string>{});
        struct termios modes;
        ASSERT_EQ(tcgetattr(slave, &modes), 0);
        EXPECT_TRUE(sameModes(before, modes));
    }
}

} // namespace
} // namespace tq::test
