#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/platform/DisplayBackend.h"
#include "engine/platform/terminal/TerminalColours.h"
#include "engine/platform/terminal/TerminalInput.h"
#include "engine/platform/terminal/TerminalKeyboard.h"
#include "engine/platform/terminal/TerminalScreen.h"
#include "engine/platform/terminal/TerminalSession.h"

namespace tq::platform {

// The terminal, through ncurses: the grid is drawn centred in the terminal,
// as the window centres it, one character per cell, bold, in the terminal's
// eight ANSI colours on black; pointer positions are mapped back through the
// same placement. Other colours and backgrounds are shown exactly where the
// terminal has true colour, else in the nearest of its 256 or 8 colours
// (see TerminalColours); a frame of named colours on black is sent just as
// before there were others. Each present sends only the cells that changed since the
// last one. A cell shows its code point through wide-character curses where
// the locale's character type, taken from the environment while open, is
// UTF-8 and the glyph one cell wide; elsewhere its ASCII stand-in
// (shownGlyph). A terminal smaller than the grid shows a notice naming the size
// it needs and the quit key instead, and the backend holds the game
// (isHolding) until the grid fits again; a change of size is followed at the
// next present or poll.
//
// Input is read from the terminal directly and decoded by
// decodeTerminalInput: keys with the characters they type, and the mouse
// through xterm's SGR 1006 reports with motion. Most terminals report no key
// releases and repeat a held key by themselves, whatever the key-repeat
// setting, so every key's press is delivered when it arrives and its release
// at the next poll, a frame later; a key that comes twice in one frame is
// released in between. A terminal that answers the kitty keyboard protocol's
// query (KeyboardProtocol.h) is asked for its press, repeat and release
// reports instead: then held keys behave as in the window, one press, a real
// release, and repeats only with key repeat on. Ctrl-C, and SIGTERM or SIGINT
// when nothing else handles them, give STOP_REQUESTED; a Ctrl-C typed while
// a frame runs long is seen at once too, and ends the game within a second
// if the frame does not end (see watchStopDeadline).
//
// While the backend is open nothing else may write to the terminal: standard
// error, when it is the terminal too, goes to /dev/null until close. The
// terminal is given back on close, on destruction, on a crash or any other
// signal that ends the process, and while a SIGTSTP holds it stopped (see
// CrashGuard). Leaving the keyboard protocol, the releases still to come
// are read first, so that none reaches the shell.
//
// The work is done by three parts: the session holds the terminal
// (TerminalSession), the screen draws in it (TerminalScreen), the keyboard
// reads it (TerminalKeyboard).
class TerminalBackend : public DisplayBackend {
public:
    // A grid of `columns` x `rows` cells, read from and written to the
    // terminal on the two descriptors.
    TerminalBackend(int columns, int rows, int inputFd = 0, int outputFd = 1);
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    // -1 (logged) when the descriptors are not a terminal or TERM names
    // none that ncurses knows.
    int open() override;
    void close() override;
    bool isOpen() const override;

    // The position is rounded to the nearest cell; cells outside the grid
    // are left out.
    using DisplayBackend::drawCell;
    void drawCell(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background) override;
    void present() override;
    bool pollInput(InputEvent& event) override;
    // Followed where the terminal speaks the keyboard protocol; others
    // repeat held keys themselves.
    void setKeyRepeat(bool enabled) override;
    // True once the terminal has said it speaks the keyboard protocol and
    // its reports are turned on.
    bool hasKeyboardProtocol() const;
    // The share of the grid's cells each frame sent again.
    FrameStats getFrameStats() const override;

    // What the open terminal shows colours with.
    TerminalColours::Depth getColourDepth() const;

    // True while the terminal is smaller than the grid.
    bool isTooSmall() const;
    // While open and too small.
    bool isHolding() const override;
    const CellGrid* shownCells() const override;
    // The terminal cell the grid's top-left cell is drawn in.
    int getOriginColumn() const;
    int getOriginRow() const;
    // The grid's top-left in a terminal of this size: centred, the odd cell
    // to the right and below; 0 where the terminal is no larger.
    static int originFor(int terminalCells, int gridCells);

    // The cell a position falls in: the nearest whole number, halves up.
    static int nearestCell(float position);
    // What a terminal without UTF-8 shows for a code point: printable ASCII
    // as it is, anything else as its ASCII look-alike (asciiFallback), '?'
    // where there is none.
    static char printableGlyph(char32_t ch);
    // What a terminal cell shows for a code point: itself where the terminal
    // takes UTF-8 and the code point is one cell wide (`cellWidth`, as
    // wcwidth gives it), else printableGlyph's.
    static char32_t shownGlyph(char32_t ch, bool utf8, int cellWidth);
    // The notice shown in a terminal too small for the grid: the sizes, and
    // how to go on or leave.
    static std::string sizeNotice(int neededColumns, int neededRows, int columns, int rows);
    // Text broken at spaces into lines of at most `width` characters.
    static std::vector<std::string> wrapNotice(const std::string& text, int width);

private:
    // Follows a continue after a stop, and a change of size.
    void followTerminal();
    void gatherInput();
    // Input other than keys and text: the pointer, a stop, the focus.
    void queueOther(const TerminalInput& input);

    TerminalSession session;
    TerminalScreen screen;
    TerminalKeyboard keyboard;
    bool opened;
    bool polling;
    std::deque<InputEvent> pending;
};

} // namespace tq::platform
