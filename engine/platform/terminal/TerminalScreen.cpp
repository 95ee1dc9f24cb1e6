#include "engine/platform/terminal/TerminalScreen.h"

#include <sys/ioctl.h>

#include <curses.h>
#include <term.h>
// term.h names every capability as a macro; these two are ordinary words here.
#undef columns
#undef lines

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>

#include "engine/core/LogManager.h"
#include "engine/platform/system/DurableFile.h"
#include "engine/platform/terminal/AsciiFallback.h"
#include "engine/platform/terminal/SyncOutput.h"
#include "engine/types/Utf8.h"

namespace tq::platform {

namespace {

void writeAll(int fd, const char* text) {
    DurableFile::writeAll(fd, text, std::char_traits<char>::length(text));
}

short pairFor(Color color) {
    const int c = static_cast<int>(color);
    return static_cast<short>((c >= BLACK && c <= WHITE ? c : WHITE) + 1);
}

} // namespace

TerminalScreen::TerminalScreen(int columns, int rows, int out)
    : gridColumns(columns), gridRows(rows), outputFd(out), terminalColumns(0), terminalRows(0),
      originColumn(0), originRow(0), colours(false), utf8(false), cells(columns, rows),
      repaintAll(true), depth(TerminalColours::Depth::EIGHT), paletteSize(8), nextPair(9),
      pairLimit(9), pairsRanOut(false), syncOutput(false), syncAsked(false) {}

void TerminalScreen::start(bool takesUtf8) {
    utf8 = takesUtf8;
    colours = has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS > 8;
    depth = TerminalColours::Depth::EIGHT;
    paletteSize = 8;
    pairLimit = 9;
    if (colours) {
        for (short c = BLACK; c <= WHITE; ++c) {
            init_pair(static_cast<short>(c + 1), c, COLOR_BLACK);
        }
        // Blank cells are black too, as in the window. The pair is held in
        // the attributes alone, as ncurses makes the blank it clears the
        // screen with: set through setcchar it would compare unequal, and
        // every repaint would send each row's blanks again.
        cchar_t blank = {};
        blank.attr = COLOR_PAIR(pairFor(WHITE));
        blank.chars[0] = L' ';
        wbkgrndset(stdscr, &blank);
        const bool direct = tigetflag("RGB") > 0 || tigetflag("Tc") > 0 || COLORS > 256;
        depth = TerminalColours::depthFor(std::getenv("COLORTERM"), direct, COLORS);
        // A description of direct colour numbers its colours by value: only
        // the first eight are the palette's there.
        paletteSize = COLORS == 256 ? 256 : 8;
        // ncurses' cells hold 8 bits of pair.
        pairLimit = std::min(COLOR_PAIRS, 256);
    }
    pairs.clear();
    nextPair = 9;
    pairsRanOut = false;
    cells.clear();
    // The terminal's old contents are unknown: the first frame is all new.
    repaintAll = true;
    followSize();
    werase(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalScreen::askSync(bool listed) {
    syncOutput = listed;
    syncAsked = !listed;
    if (syncAsked) {
        // The answer arrives with the input. A terminal that does not know
        // the question may print part of it: the first frame clears it away.
        writeAll(outputFd, SYNC_QUERY);
        clearok(curscr, TRUE);
    }
}

void TerminalScreen::followSyncReply(const std::string& bytes) {
    if (!syncAsked) {
        return;
    }
    // The answer itself decodes to nothing.
    const int mode = syncReply(bytes);
    if (mode >= 0) {
        syncAsked = false;
        syncOutput = syncSupported(mode);
    }
}

void TerminalScreen::stop() {
    syncOutput = false;
    syncAsked = false;
}

int TerminalScreen::nearestCell(float position) {
    // Far off the grid, or not a number: some cell no grid has.
    if (!(position > -1.0e6f && position < 1.0e6f)) {
        return -1000000;
    }
    return static_cast<int>(std::floor(position + 0.5f));
}

char TerminalScreen::printableGlyph(char32_t ch) { return asciiFallback(ch); }

char32_t TerminalScreen::shownGlyph(char32_t ch, bool takesUtf8, int cellWidth) {
    if (ch >= 0x20 && ch < 0x7f) {
        return ch;
    }
    // A wide glyph would push the rest of its row a cell to the right, a
    // combining mark or a control would leave the cell empty or move the
    // cursor: one cell each, whatever the terminal makes of it. Controls
    // and what is no code point never go out, whatever the width says.
    const bool control = ch < 0xa0;
    const bool codePoint = ch <= 0x10ffff && (ch < 0xd800 || ch > 0xdfff);
    return takesUtf8 && cellWidth == 1 && !control && codePoint
               ? ch
               : static_cast<char32_t>(asciiFallback(ch));
}

std::string TerminalScreen::sizeNotice(int neededColumns, int neededRows, int columns, int rows) {
    return "Terminal too small: needs " + std::to_string(neededColumns) + " x " +
           std::to_string(neededRows) + ", has " + std::to_string(columns) + " x " +
           std::to_string(rows) + ". Enlarge it, or press Q to quit.";
}

std::vector<std::string> TerminalScreen::wrapNotice(const std::string& text, int width) {
    std::vector<std::string> lines;
    if (width <= 0) {
        return lines;
    }
    const std::size_t room = static_cast<std::size_t>(width);
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string word = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.size() + 1 + word.size() > room) {
            lines.push_back(line);
            line.clear();
        }
        // A word longer than the line is cut across lines.
        while (word.size() > room) {
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            lines.push_back(word.substr(0, room));
            word.erase(0, room);
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

bool TerminalScreen::isTooSmall() const {
    return terminalColumns < gridColumns || terminalRows < gridRows;
}

int TerminalScreen::getTerminalColumns() const { return terminalColumns; }
int TerminalScreen::getTerminalRows() const { return terminalRows; }

int TerminalScreen::getOriginColumn() const { return originColumn; }
int TerminalScreen::getOriginRow() const { return originRow; }

int TerminalScreen::originFor(int terminalCells, int gridCells) {
    return terminalCells > gridCells ? (terminalCells - gridCells) / 2 : 0;
}

void TerminalScreen::followSize() {
    struct winsize size;
    if (ioctl(outputFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        // No size to be had: keep what ncurses assumed.
        terminalColumns = COLS;
        terminalRows = LINES;
        originColumn = originFor(terminalColumns, gridColumns);
        originRow = originFor(terminalRows, gridRows);
        return;
    }
    const bool wasTooSmall = terminalColumns > 0 && isTooSmall();
    const bool changed = size.ws_col != terminalColumns || size.ws_row != terminalRows;
    if (size.ws_col != COLS || size.ws_row != LINES) {
        resizeterm(size.ws_row, size.ws_col);
    }
    terminalColumns = size.ws_col;
    terminalRows = size.ws_row;
    originColumn = originFor(terminalColumns, gridColumns);
    originRow = originFor(terminalRows, gridRows);
    if (!changed) {
        return;
    }
    // The terminal may have moved or dropped what it showed: paint it all,
    // and copy all of the frame, whose change marks the resize dropped.
    clearok(curscr, TRUE);
    repaintAll = true;
    touchwin(stdscr);
    LogManager& log = LogManager::getInstance();
    if (isTooSmall()) {
        log.writeLog("TerminalBackend: Terminal of %d x %d is smaller than the %d x %d needed.",
                     terminalColumns, terminalRows, gridColumns, gridRows);
    } else if (wasTooSmall) {
        log.writeLog("TerminalBackend: Terminal of %d x %d is large enough again.", terminalColumns,
                     terminalRows);
    }
}

void TerminalScreen::redrawAfterStop() {
    // Stopped and continued: the terminal showed the shell meanwhile, and
    // may have changed size.
    followSize();
    clearok(curscr, TRUE);
    touchwin(stdscr);
    repaintAll = true;
    LogManager::getInstance().writeLog("TerminalBackend: Continued; drawing the terminal again.");
}

FrameStats TerminalScreen::getFrameStats() const { return cells.getFrameStats(); }

TerminalColours::Depth TerminalScreen::getColourDepth() const { return depth; }

short TerminalScreen::pairForColours(Rgb foreground, Rgb background, bool& made) {
    made = false;
    const auto index = [this](Rgb rgb) {
        return paletteSize == 256 ? TerminalColours::nearest256(rgb)
                                  : static_cast<int>(nearestColor(rgb));
    };
    const int fg = index(foreground);
    const int bg = index(background);
    const int key = fg * 256 + bg;
    const auto found = pairs.find(key);
    if (found != pairs.end()) {
        made = true;
        return found->second;
    }
    if (nextPair >= pairLimit || init_pair(static_cast<short>(nextPair), static_cast<short>(fg),
                                           static_cast<short>(bg)) != OK) {
        // Every pair is taken: the nearest named colour on black for now,
        // and the pairs are made again from the next frame's colours.
        pairsRanOut = true;
        return pairFor(nearestColor(foreground));
    }
    made = true;
    const auto pair = static_cast<short>(nextPair++);
    pairs.emplace(key, pair);
    return pair;
}

Rgb TerminalScreen::paletteColour(Rgb rgb) const {
    return paletteSize == 256 ? TerminalColours::paletteValue(TerminalColours::nearest256(rgb))
                              : toRgb(nearestColor(rgb));
}

void TerminalScreen::drawCell(Vector viewPosition, char32_t ch, Rgb foreground, Rgb background) {
    // Drawn even while the terminal is too small (ncurses keeps what fits),
    // so that a frame drawn before a resize is noticed still shows whole.
    const int at = cells.indexOf(viewPosition);
    if (at < 0) {
        return;
    }
    const int column = at % gridColumns;
    const int row = at / gridColumns;
    // Kept as the terminal shows the cell; without colours, all black.
    // wcwidth follows the locale the session took from the environment.
    const int width = utf8 && ch >= 0xa0 && ch <= 0x10ffff ? wcwidth(static_cast<wchar_t>(ch)) : -1;
    char32_t shown = shownGlyph(ch, utf8, width);
    chtype attributes = A_BOLD;
    Rgb shownForeground;
    Rgb shownBackground;
    Color color = WHITE;
    if (background == toRgb(BLACK) && namedColor(foreground, color)) {
        // Black on black is invisible in the window; bold black would be grey here.
        if (color == BLACK) {
            shown = ' ';
        }
        if (colours) {
            attributes |= COLOR_PAIR(pairFor(color));
            shownForeground = foreground;
        }
    } else if (colours) {
        // A pair of its own even where a named one looks the same, so that
        // ncurses sends the cell again when it turns into a named colour.
        bool made = false;
        attributes |= COLOR_PAIR(pairForColours(foreground, background, made));
        if (!made) {
            shownForeground = toRgb(nearestColor(foreground));
        } else if (depth == TerminalColours::Depth::TRUE_COLOUR) {
            shownForeground = foreground;
            shownBackground = background;
        } else {
            shownForeground = paletteColour(foreground);
            shownBackground = paletteColour(background);
        }
    }
    const wchar_t text[2] = {static_cast<wchar_t>(shown), L'\0'};
    cchar_t glyph;
    setcchar(&glyph, text, static_cast<attr_t>(attributes & ~A_COLOR),
             static_cast<short>(PAIR_NUMBER(attributes)), nullptr);
    mvwadd_wch(stdscr, row + originRow, column + originColumn, &glyph);
    cells.draw(viewPosition, shown, shownForeground, shownBackground,
               static_cast<std::uint32_t>(attributes));
}

void TerminalScreen::present() {
    if (isTooSmall()) {
        werase(stdscr);
        const std::string notice = sizeNotice(gridColumns, gridRows, terminalColumns, terminalRows);
        const std::vector<std::string> lines = wrapNotice(notice, COLS);
        wattrset(stdscr, A_BOLD | (colours ? COLOR_PAIR(pairFor(WHITE)) : 0));
        for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < LINES; ++i) {
            mvwaddnstr(stdscr, static_cast<int>(i), 0, lines[i].c_str(),
                       static_cast<int>(lines[i].size()));
        }
        wattrset(stdscr, A_NORMAL);
        // The notice hides the grid; no cell of it is shown.
        cells.clear();
    }
    markSentRows();
    const std::vector<std::size_t>& changed = cells.present(repaintAll);
    repaintAll = false;
    // A terminal that synchronizes shows the frame whole; one with nothing
    // new is sent nothing at all.
    const bool wrapped = syncOutput && (cells.getFrameStats().lastShare > 0.0 || isTooSmall());
    if (wrapped) {
        writeAll(outputFd, SYNC_BEGIN);
    }
    // Compared with what the terminal shows; only the differences are sent.
    wnoutrefresh(stdscr);
    doupdate();
    sendTrueColours(changed);
    if (wrapped) {
        writeAll(outputFd, SYNC_END);
    }
    werase(stdscr);
    if (pairsRanOut) {
        pairs.clear();
        nextPair = 9;
        pairsRanOut = false;
    }
}

bool TerminalScreen::sentExactly(const CellGrid::Cell& cell) const {
    // Only cells with a pair made for them; a named pair is exact already.
    return depth == TerminalColours::Depth::TRUE_COLOUR &&
           PAIR_NUMBER(static_cast<chtype>(cell.style)) >= 9;
}

void TerminalScreen::markSentRows() {
    rowChanged.assign(static_cast<std::size_t>(gridRows), repaintAll ? 1 : 0);
    // Only true colour draws over what ncurses sent.
    if (repaintAll || depth != TerminalColours::Depth::TRUE_COLOUR) {
        return;
    }
    // ncurses sends a cell whose glyph or pair changed; a change of exact
    // colour alone is this screen's to send.
    for (std::size_t at = 0; at < cells.size(); ++at) {
        const CellGrid::Cell& drawn = cells.drawnCell(at);
        const CellGrid::Cell& shown = cells.shownCell(at);
        if (drawn.ch != shown.ch || drawn.style != shown.style) {
            rowChanged[at / static_cast<std::size_t>(gridColumns)] = 1;
        }
    }
}

void TerminalScreen::sendTrueColours(const std::vector<std::size_t>& changed) {
    if (depth != TerminalColours::Depth::TRUE_COLOUR) {
        return;
    }
    std::string out;
    std::size_t next = 0;
    for (std::size_t at = 0; at < cells.size(); ++at) {
        const bool listed = next < changed.size() && changed[next] == at;
        if (listed) {
            ++next;
        }
        const CellGrid::Cell& cell = cells.shownCell(at);
        const int row = static_cast<int>(at / static_cast<std::size_t>(gridColumns));
        const int y = row + originRow;
        const int x = static_cast<int>(at % static_cast<std::size_t>(gridColumns)) + originColumn;
        // ncurses may have sent any cell of a row it changed again, in
        // the nearest colour.
        if (!sentExactly(cell) || y >= LINES || x >= COLS ||
            (rowChanged[static_cast<std::size_t>(row)] == 0 && !listed)) {
            continue;
        }
        out += "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H";
        out += TerminalColours::trueColourSgr(cell.foreground, cell.background);
        appendUtf8(cell.ch, out);
    }
    if (out.empty()) {
        return;
    }
    // Saved and restored around the cells: ncurses' idea of where the cursor
    // is and which attributes are on stays true.
    writeAll(outputFd, ("\x1b"
                        "7" +
                        out +
                        "\x1b"
                        "8")
                           .c_str());
}

} // namespace tq::platform
