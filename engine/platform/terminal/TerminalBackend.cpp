#include "engine/platform/terminal/TerminalBackend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>
// term.h names every capability as a macro; these two are ordinary words here.
#undef columns
#undef lines

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/LogManager.h"
#include "engine/platform/system/DurableFile.h"
#include "engine/platform/system/StopSignals.h"
#include "engine/platform/terminal/CrashGuard.h"
#include "engine/platform/terminal/KeyboardProtocol.h"
#include "engine/platform/terminal/ResizeSignal.h"
#include "engine/platform/terminal/SyncOutput.h"

namespace tq::platform {

namespace {

// Any-motion tracking (1003) reported in SGR form (1006).
constexpr const char* MOUSE_ON = "\x1b[?1003h\x1b[?1006h";
constexpr const char* MOUSE_OFF = "\x1b[?1006l\x1b[?1003l";
// More than a frame's input from any real terminal.
constexpr std::size_t READ_LIMIT = 1 << 16;
// How long leaving the keyboard protocol may wait for the releases of keys
// held, and for the terminal to take the pop in.
constexpr int RELEASE_WAIT_MS = 120;
constexpr int POP_WAIT_MS = 150;
// A game that has not read its input for this long is inside a long frame.
constexpr long long STUCK_MS = 250;

long long nowMilliseconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Sleeps up to `milliseconds`, or until the descriptor has something.
void waitOn(int fd, int milliseconds) {
    struct pollfd ready = {fd, POLLIN, 0};
    ::poll(&ready, 1, milliseconds);
}

// Whether the bytes hold a whole answer to a device-attributes query.
bool hasAttributesAnswer(const std::string& bytes) {
    for (std::size_t at = bytes.find("\x1b[?"); at != std::string::npos;
         at = bytes.find("\x1b[?", at + 1)) {
        std::size_t i = at + 3;
        while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
            ++i;
        }
        if (i < bytes.size() && bytes[i] == 'c') {
            return true;
        }
    }
    return false;
}

void writeAll(int fd, const char* text) {
    DurableFile::writeAll(fd, text, std::char_traits<char>::length(text));
}

// A terminfo string capability, or "" when the terminal has none.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return std::string();
    }
    return std::string(value);
}

short pairFor(Color color) {
    const int c = static_cast<int>(color);
    return static_cast<short>((c >= BLACK && c <= WHITE ? c : WHITE) + 1);
}

} // namespace

TerminalBackend::TerminalBackend(int columns, int rows, int in, int out)
    : gridColumns(columns), gridRows(rows), inputFd(in), outputFd(out), screen(nullptr),
      output(nullptr), input(nullptr), savedStandardError(-1), terminalColumns(0), terminalRows(0),
      originColumn(0), originRow(0), opened(false), colours(false), polling(false),
      inputGone(false), repaintAll(true), depth(TerminalColours::Depth::EIGHT), paletteSize(8),
      nextPair(9), pairLimit(9), pairsRanOut(false), syncOutput(false), syncAsked(false),
      keyboardAsked(false), keyboardOn(false), keyRepeat(false), lastPoll(0),
      protocolOn(false), watchWake{-1, -1} {}

TerminalBackend::~TerminalBackend() { close(); }

int TerminalBackend::open() {
    if (opened) {
        return 0;
    }
    LogManager& log = LogManager::getInstance();
    if (isatty(inputFd) != 1 || isatty(outputFd) != 1) {
        log.writeLog("TerminalBackend: Input and output are not a terminal.");
        return -1;
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || type[0] == '\0') {
        log.writeLog("TerminalBackend: TERM is not set, so the terminal's type is unknown.");
        return -1;
    }
    // Looked up before ncurses takes the terminal, which would leave memory
    // behind for a type it does not know.
    int lookup = 0;
    if (setupterm(type, outputFd, &lookup) != OK) {
        log.writeLog("TerminalBackend: Unable to drive a terminal of type '%s'.", type);
        return -1;
    }
    // A terminal that cannot place the cursor cannot show a grid.
    const bool addressable = !capability("cup").empty();
    // Terminfo's extended Sync says so without asking.
    const bool syncListed = !capability("Sync").empty();
    del_curterm(set_curterm(nullptr));
    if (!addressable) {
        log.writeLog("TerminalBackend: A terminal of type '%s' cannot place the cursor.", type);
        return -1;
    }
    // Messages on standard error would land in the middle of the picture.
    if (isatty(STDERR_FILENO) == 1) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            savedStandardError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
            if (savedStandardError >= 0) {
                dup2(null, STDERR_FILENO);
            }
            ::close(null);
        }
    }
    // Before ncurses starts: it only installs its own handlers (which end
    // the process at once) where none are installed yet. A stop signal is
    // input here, like the Ctrl-C typed in.
    catchStopSignals();
    claimStopSignals(&CrashGuard::restoreTerminal);
    ResizeSignal::watch();
    CrashGuard::arm(inputFd, outputFd, MOUSE_OFF);
    const int outCopy = fcntl(outputFd, F_DUPFD_CLOEXEC, 3);
    const int inCopy = fcntl(inputFd, F_DUPFD_CLOEXEC, 3);
    output = outCopy >= 0 ? fdopen(outCopy, "w") : nullptr;
    input = inCopy >= 0 ? fdopen(inCopy, "r") : nullptr;
    screen = output != nullptr && input != nullptr ? newterm(type, output, input) : nullptr;
    if (screen == nullptr) {
        log.writeLog("TerminalBackend: Unable to drive a terminal of type '%s'.", type);
        if (output == nullptr && outCopy >= 0) {
            ::close(outCopy);
        }
        if (input == nullptr && inCopy >= 0) {
            ::close(inCopy);
        }
        release();
        return -1;
    }
    set_term(screen);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    leaveok(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    curs_set(0);
    // Put back after a stop, with the screen and mouse below.
    CrashGuard::saveGameModes();
    colours = has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS > 8;
    depth = TerminalColours::Depth::EIGHT;
    paletteSize = 8;
    pairLimit = 9;
    if (colours) {
        for (short c = BLACK; c <= WHITE; ++c) {
            init_pair(static_cast<short>(c + 1), c, COLOR_BLACK);
        }
        // Blank cells are black too, as in the window.
        wbkgdset(stdscr, ' ' | COLOR_PAIR(pairFor(WHITE)));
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
    const std::size_t cells =
        static_cast<std::size_t>(gridColumns) * static_cast<std::size_t>(gridRows);
    exactDrawn.assign(cells, ExactCell());
    exactShown.assign(cells, ExactCell());
    // What a crash writes: mouse off, plain attributes, cursor back, the
    // shell's screen back.
    resetSequence =
        std::string(MOUSE_OFF) + capability("sgr0") + capability("cnorm") + capability("rmcup");
    CrashGuard::setResetSequence(resetSequence);
    resumeSequence = capability("smcup") + capability("civis") + MOUSE_ON;
    CrashGuard::setResumeSequence(resumeSequence);
    opened = true;
    // The terminal's old contents are unknown: the first frame is all new.
    repaintAll = true;
    followSize();
    werase(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
    writeAll(outputFd, MOUSE_ON);
    syncOutput = syncListed;
    syncAsked = !syncListed;
    if (syncAsked) {
        // The answer arrives with the input. A terminal that does not know
        // the question may print part of it: the first frame clears it away.
        writeAll(outputFd, SYNC_QUERY);
        clearok(curscr, TRUE);
    }
    // Answered with the input too; a terminal that does not know the first
    // question ignores it and answers the second.
    writeAll(outputFd, KEYBOARD_QUERY);
    keyboardAsked = true;
    startInputWatch();
    log.writeLog("TerminalBackend: Terminal '%s' of %d x %d.", type, terminalColumns, terminalRows);
    return 0;
}

void TerminalBackend::close() {
    if (!opened) {
        return;
    }
    opened = false;
    stopInputWatch();
    // Whatever ncurses still holds goes out before the mouse is switched off.
    fflush(output);
    if (keyboardOn) {
        // Every report the protocol sent is read here, not by the shell:
        // the release of the key that quit, sent a moment later, above all.
        // A signal meanwhile pops the flags itself, up to the pop here.
        if (!inputGone) {
            awaitReleases(inputFd, heldKeys, RELEASE_WAIT_MS);
        }
        CrashGuard::setKeyboard(nullptr);
        if (!inputGone) {
            popKeyboard(inputFd, outputFd, POP_WAIT_MS);
        } else {
            writeAll(outputFd, KEYBOARD_POP);
        }
    } else if (keyboardAsked && !inputGone && !hasAttributesAnswer(unread)) {
        // The answer to the query is still on its way.
        awaitAttributes(inputFd, POP_WAIT_MS);
    }
    heldKeys.clear();
    writeAll(outputFd, MOUSE_OFF);
    release();
    unread.clear();
    pending.clear();
    held.clear();
    polling = false;
    inputGone = false;
    syncOutput = false;
    syncAsked = false;
    keyboardAsked = false;
    keyboardOn = false;
    protocolOn = false;
    stash.clear();
}

void TerminalBackend::startInputWatch() {
    if (::pipe(watchWake) != 0) {
        watchWake[0] = watchWake[1] = -1;
        return;
    }
    fcntl(watchWake[0], F_SETFD, FD_CLOEXEC);
    fcntl(watchWake[1], F_SETFD, FD_CLOEXEC);
    lastPoll = nowMilliseconds();
    // Signals are handled on the game's thread only.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    inputWatch = std::thread(&TerminalBackend::watchInput, this);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void TerminalBackend::stopInputWatch() {
    if (inputWatch.joinable()) {
        const char quit = 'q';
        while (::write(watchWake[1], &quit, 1) < 0 && errno == EINTR) {
        }
        inputWatch.join();
    }
    for (int& fd : watchWake) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

void TerminalBackend::watchInput() {
    for (;;) {
        struct pollfd ready[2] = {{watchWake[0], POLLIN, 0}, {inputFd, POLLIN, 0}};
        const int n = ::poll(ready, 2, 100);
        if (n > 0 && ready[0].revents != 0) {
            return;
        }
        if (n <= 0) {
            continue;
        }
        // The game reads its input itself unless it is stuck in a frame; a
        // closed terminal is its to find.
        if (!(ready[1].revents & POLLIN) || nowMilliseconds() - lastPoll < STUCK_MS) {
            waitOn(watchWake[0], 50);
            continue;
        }
        std::lock_guard<std::mutex> lock(inputLock);
        struct pollfd input = {inputFd, POLLIN, 0};
        if (stash.size() >= READ_LIMIT || ::poll(&input, 1, 0) != 1 || !(input.revents & POLLIN)) {
            waitOn(watchWake[0], 100);
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(inputFd, buffer, sizeof buffer);
        if (got <= 0) {
            waitOn(watchWake[0], 100);
            continue;
        }
        stash.append(buffer, static_cast<std::size_t>(got));
        heldKeys.follow(buffer, static_cast<std::size_t>(got));
        std::vector<TerminalInput> found;
        decodeTerminalInput(stash.data(), stash.size(), false, found, protocolOn);
        for (const TerminalInput& in : found) {
            if (in.kind == TerminalInput::Kind::INTERRUPT) {
                requestStop();
            }
        }
    }
}

void TerminalBackend::release() {
    if (screen != nullptr) {
        endwin();
        delscreen(screen);
        screen = nullptr;
    }
    if (output != nullptr) {
        std::fclose(output);
        output = nullptr;
    }
    if (input != nullptr) {
        std::fclose(input);
        input = nullptr;
    }
    CrashGuard::disarm();
    ResizeSignal::unwatch();
    unclaimStopSignals();
    releaseStopSignals();
    if (savedStandardError >= 0) {
        dup2(savedStandardError, STDERR_FILENO);
        ::close(savedStandardError);
        savedStandardError = -1;
    }
}

bool TerminalBackend::isOpen() const { return opened; }

int TerminalBackend::nearestCell(float position) {
    // Far off the grid, or not a number: some cell no grid has.
    if (!(position > -1.0e6f && position < 1.0e6f)) {
        return -1000000;
    }
    return static_cast<int>(std::floor(position + 0.5f));
}

char TerminalBackend::printableGlyph(char ch) { return ch >= 0x20 && ch < 0x7f ? ch : '?'; }

std::string TerminalBackend::sizeNotice(int neededColumns, int neededRows, int columns, int rows) {
    return "Terminal too small: needs " + std::to_string(neededColumns) + " x " +
           std::to_string(neededRows) + ", has " + std::to_string(columns) + " x " +
           std::to_string(rows) + ". Enlarge it, or press Q to quit.";
}

std::vector<std::string> TerminalBackend::wrapNotice(const std::string& text, int width) {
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

bool TerminalBackend::isTooSmall() const {
    return terminalColumns < gridColumns || terminalRows < gridRows;
}

bool TerminalBackend::isHolding() const { return opened && isTooSmall(); }

int TerminalBackend::getOriginColumn() const { return originColumn; }
int TerminalBackend::getOriginRow() const { return originRow; }

int TerminalBackend::originFor(int terminalCells, int gridCells) {
    return terminalCells > gridCells ? (terminalCells - gridCells) / 2 : 0;
}

void TerminalBackend::followSize() {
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

void TerminalBackend::followContinue() {
    if (!CrashGuard::takeContinued()) {
        return;
    }
    // Stopped and continued: the terminal showed the shell meanwhile, and
    // may have changed size.
    followSize();
    clearok(curscr, TRUE);
    touchwin(stdscr);
    repaintAll = true;
    LogManager::getInstance().writeLog("TerminalBackend: Continued; drawing the terminal again.");
}

TerminalColours::Depth TerminalBackend::getColourDepth() const { return depth; }

short TerminalBackend::pairForColours(Rgb foreground, Rgb background, bool& made) {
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

void TerminalBackend::drawCell(Vector viewPosition, char ch, Rgb foreground, Rgb background) {
    // Drawn even while the terminal is too small (ncurses keeps what fits),
    // so that a frame drawn before a resize is noticed still shows whole.
    if (!opened) {
        return;
    }
    const int column = nearestCell(viewPosition.x);
    const int row = nearestCell(viewPosition.y);
    if (column < 0 || column >= gridColumns || row < 0 || row >= gridRows) {
        return;
    }
    const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(gridColumns) +
                           static_cast<std::size_t>(column);
    exactDrawn[at] = ExactCell();
    Color color = WHITE;
    if (background == toRgb(BLACK) && namedColor(foreground, color)) {
        // Black on black is invisible in the window; bold black would be grey here.
        const char shown = color == BLACK ? ' ' : printableGlyph(ch);
        chtype cell = static_cast<unsigned char>(shown) | A_BOLD;
        if (colours) {
            cell |= COLOR_PAIR(pairFor(color));
        }
        mvwaddch(stdscr, row + originRow, column + originColumn, cell);
        return;
    }
    const char shown = printableGlyph(ch);
    chtype cell = static_cast<unsigned char>(shown) | A_BOLD;
    if (colours) {
        // A pair of its own even where a named one looks the same, so that
        // ncurses sends the cell again when it turns into a named colour.
        bool made = false;
        cell |= COLOR_PAIR(pairForColours(foreground, background, made));
        if (made && depth == TerminalColours::Depth::TRUE_COLOUR) {
            exactDrawn[at] = ExactCell{true, shown, foreground, background};
        }
    }
    mvwaddch(stdscr, row + originRow, column + originColumn, cell);
}

void TerminalBackend::present() {
    if (!opened) {
        return;
    }
    followContinue();
    if (ResizeSignal::takeResize()) {
        followSize();
    }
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
        exactDrawn.assign(exactDrawn.size(), ExactCell());
    }
    countChangedCells();
    // A terminal that synchronizes shows the frame whole; one with nothing
    // new is sent nothing at all.
    const bool wrapped = syncOutput && (stats.lastShare > 0.0 || isTooSmall());
    if (wrapped) {
        writeAll(outputFd, SYNC_BEGIN);
    }
    // Compared with what the terminal shows; only the differences are sent.
    wnoutrefresh(stdscr);
    doupdate();
    sendTrueColours();
    if (wrapped) {
        writeAll(outputFd, SYNC_END);
    }
    werase(stdscr);
    exactShown.swap(exactDrawn);
    exactDrawn.assign(exactDrawn.size(), ExactCell());
    if (pairsRanOut) {
        pairs.clear();
        nextPair = 9;
        pairsRanOut = false;
    }
}

void TerminalBackend::sendTrueColours() {
    std::string out;
    for (int row = 0; row < gridRows; ++row) {
        const int y = row + originRow;
        for (int column = 0; column < gridColumns; ++column) {
            const std::size_t at =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(gridColumns) +
                static_cast<std::size_t>(column);
            const ExactCell& cell = exactDrawn[at];
            const int x = column + originColumn;
            // ncurses may have sent any cell of a row it changed again, in
            // the nearest colour.
            if (!cell.exact || y >= LINES || x >= COLS ||
                (rowChanged[static_cast<std::size_t>(row)] == 0 && !(cell != exactShown[at]))) {
                continue;
            }
            out += "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H";
            out += TerminalColours::trueColourSgr(cell.foreground, cell.background);
            out += cell.ch;
        }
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

void TerminalBackend::countChangedCells() {
    const std::size_t cells =
        static_cast<std::size_t>(gridColumns) * static_cast<std::size_t>(gridRows);
    if (shownCells.size() != cells) {
        shownCells.assign(cells, 0);
        repaintAll = true;
    }
    std::size_t changed = 0;
    rowChanged.assign(static_cast<std::size_t>(gridRows), 0);
    for (int row = 0; row < gridRows; ++row) {
        for (int column = 0; column < gridColumns; ++column) {
            const int y = row + originRow;
            const int x = column + originColumn;
            const std::uint64_t cell =
                y < LINES && x < COLS ? static_cast<std::uint64_t>(mvwinch(stdscr, y, x)) : 0;
            std::uint64_t& shown =
                shownCells[static_cast<std::size_t>(row) * static_cast<std::size_t>(gridColumns) +
                           static_cast<std::size_t>(column)];
            const std::size_t at =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(gridColumns) +
                static_cast<std::size_t>(column);
            if (cell != shown || repaintAll) {
                ++changed;
                shown = cell;
                rowChanged[static_cast<std::size_t>(row)] = 1;
            } else if (exactDrawn[at] != exactShown[at]) {
                ++changed;
            }
        }
    }
    repaintAll = false;
    const double share = cells == 0 ? 0.0 : static_cast<double>(changed) / cells;
    ++stats.frames;
    stats.lastShare = share;
    stats.shareSum += share;
}

FrameStats TerminalBackend::getFrameStats() const { return stats; }

void TerminalBackend::setKeyRepeat(bool enabled) { keyRepeat = enabled; }

bool TerminalBackend::hasKeyboardProtocol() const { return keyboardOn; }

bool TerminalBackend::readAvailable() {
    std::lock_guard<std::mutex> lock(inputLock);
    // What the watch read while the frame ran comes first.
    bool any = !stash.empty();
    unread += stash;
    stash.clear();
    char buffer[4096];
    std::size_t total = 0;
    while (!inputGone && total < READ_LIMIT) {
        struct pollfd ready = {inputFd, POLLIN, 0};
        const int n = ::poll(&ready, 1, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        if (!(ready.revents & POLLIN)) {
            inputGone = (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            break;
        }
        const ssize_t got = ::read(inputFd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            inputGone = true;
            break;
        }
        unread.append(buffer, static_cast<std::size_t>(got));
        heldKeys.follow(buffer, static_cast<std::size_t>(got));
        total += static_cast<std::size_t>(got);
        any = true;
    }
    return any;
}

void TerminalBackend::releaseHeld(KeyboardKey key) {
    if (forgetHeld(key)) {
        InputEvent event;
        event.kind = InputEvent::Kind::KEY_RELEASED;
        event.key = key;
        pending.push_back(event);
    }
}

bool TerminalBackend::forgetHeld(KeyboardKey key) {
    const auto found = std::find(held.begin(), held.end(), key);
    if (found == held.end()) {
        return false;
    }
    held.erase(found);
    return true;
}

void TerminalBackend::queueDecoded(const TerminalInput& in) {
    InputEvent event;
    switch (in.kind) {
    case TerminalInput::Kind::KEY:
        switch (in.event) {
        case TerminalInput::KeyEvent::TYPED:
            // No release will come: one is made at the next poll, and one
            // in between when the key comes again first. Held once only, so
            // that the next poll releases it once.
            releaseHeld(in.key);
            held.push_back(in.key);
            break;
        case TerminalInput::KeyEvent::PRESSED:
            // A key typed before the protocol was on is let go first.
            releaseHeld(in.key);
            break;
        case TerminalInput::KeyEvent::REPEATED:
            // As the window: a held key comes again only with key repeat on.
            if (!keyRepeat) {
                return;
            }
            break;
        case TerminalInput::KeyEvent::RELEASED:
            // Its real release stands in for the one that would be made.
            forgetHeld(in.key);
            event.kind = InputEvent::Kind::KEY_RELEASED;
            event.key = in.key;
            pending.push_back(event);
            return;
        }
        event.kind = InputEvent::Kind::KEY_PRESSED;
        event.key = in.key;
        pending.push_back(event);
        if (in.text != 0) {
            InputEvent text;
            text.kind = InputEvent::Kind::TEXT_ENTERED;
            text.character = in.text;
            pending.push_back(text);
        }
        return;
    case TerminalInput::Kind::TEXT:
        event.kind = InputEvent::Kind::TEXT_ENTERED;
        event.character = in.text;
        break;
    case TerminalInput::Kind::MOUSE_MOVED:
    case TerminalInput::Kind::MOUSE_PRESSED:
        event.kind = in.kind == TerminalInput::Kind::MOUSE_MOVED ? InputEvent::Kind::MOUSE_MOVED
                                                                 : InputEvent::Kind::MOUSE_PRESSED;
        event.button = in.button;
        // The cell's top-left corner, as the window reports a pointer there,
        // counted from the grid's corner wherever it is placed.
        event.position = Vector(static_cast<float>(in.column - originColumn),
                                static_cast<float>(in.row - originRow));
        break;
    case TerminalInput::Kind::INTERRUPT: event.kind = InputEvent::Kind::STOP_REQUESTED; break;
    case TerminalInput::Kind::FOCUS_LOST: event.kind = InputEvent::Kind::FOCUS_LOST; break;
    }
    pending.push_back(event);
}

void TerminalBackend::gatherInput() {
    lastPoll = nowMilliseconds();
    followContinue();
    // Input is polled before a frame is drawn: the new size applies at once.
    if (ResizeSignal::takeResize()) {
        followSize();
    }
    // Last poll's keys come up first.
    for (const KeyboardKey key : held) {
        InputEvent event;
        event.kind = InputEvent::Kind::KEY_RELEASED;
        event.key = key;
        pending.push_back(event);
    }
    held.clear();
    if (takeClaimedStopSignal() != 0) {
        InputEvent event;
        event.kind = InputEvent::Kind::STOP_REQUESTED;
        pending.push_back(event);
    }
    const bool wasGone = inputGone;
    const bool fresh = readAvailable();
    if (syncAsked) {
        // The answer itself decodes to nothing.
        const int mode = syncReply(unread);
        if (mode >= 0) {
            syncAsked = false;
            syncOutput = syncSupported(mode);
        }
    }
    if (keyboardAsked) {
        // The answers decode to nothing too.
        const KeyboardReply reply = keyboardReply(unread);
        if (reply != KeyboardReply::NONE) {
            keyboardAsked = false;
        }
        if (reply == KeyboardReply::SUPPORTED) {
            writeAll(outputFd, KEYBOARD_PUSH);
            keyboardOn = true;
            protocolOn = true;
            // A crash or a stop pops the flags too, before the rest is given
            // back; a continue pushes them again.
            CrashGuard::setKeyboard(&heldKeys);
            CrashGuard::setResumeSequence(resumeSequence + KEYBOARD_PUSH);
            LogManager::getInstance().writeLog(
                "TerminalBackend: The terminal reports key presses and releases.");
        }
    }
    if (!unread.empty()) {
        // A sequence still cut off a frame later is not going to be finished.
        decoded.clear();
        const std::size_t used = decodeTerminalInput(unread.data(), unread.size(),
                                                     !fresh || inputGone, decoded, keyboardOn);
        unread.erase(0, used);
        for (const TerminalInput& in : decoded) {
            queueDecoded(in);
        }
    }
    if (inputGone && !wasGone) {
        LogManager::getInstance().writeLog("TerminalBackend: The terminal closed its input.");
        InputEvent event;
        event.kind = InputEvent::Kind::STOP_REQUESTED;
        pending.push_back(event);
    }
}

bool TerminalBackend::pollInput(InputEvent& event) {
    event = InputEvent();
    if (!opened) {
        return false;
    }
    if (!polling) {
        polling = true;
        gatherInput();
    }
    if (pending.empty()) {
        polling = false;
        return false;
    }
    event = pending.front();
    pending.pop_front();
    return true;
}

} // namespace tq::platform
