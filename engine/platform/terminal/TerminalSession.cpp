#include "engine/platform/terminal/TerminalSession.h"

#include <fcntl.h>
#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

#include <clocale>
#include <cstdlib>

#include "engine/core/LogManager.h"
#include "engine/platform/system/DurableFile.h"
#include "engine/platform/system/StopSignals.h"
#include "engine/platform/terminal/CrashGuard.h"
#include "engine/platform/terminal/ResizeSignal.h"

namespace tq::platform {

namespace {

// Any-motion tracking (1003) reported in SGR form (1006).
constexpr const char* MOUSE_ON = "\x1b[?1003h\x1b[?1006h";
constexpr const char* MOUSE_OFF = "\x1b[?1006l\x1b[?1003l";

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

} // namespace

TerminalSession::TerminalSession(int in, int out)
    : inputFd(in), outputFd(out), screen(nullptr), output(nullptr), input(nullptr),
      savedStandardError(-1), opened(false), mouseOn(false), syncListed(false), utf8(false),
      localeTaken(false) {}

TerminalSession::~TerminalSession() { close(); }

int TerminalSession::open() {
    if (opened) {
        return 0;
    }
    LogManager& log = LogManager::getInstance();
    if (isatty(inputFd) != 1 || isatty(outputFd) != 1) {
        log.writeLog("TerminalBackend: Input and output are not a terminal.");
        return -1;
    }
    const char* named = std::getenv("TERM");
    if (named == nullptr || named[0] == '\0') {
        log.writeLog("TerminalBackend: TERM is not set, so the terminal's type is unknown.");
        return -1;
    }
    type = named;
    // Looked up before ncurses takes the terminal, which would leave memory
    // behind for a type it does not know.
    int lookup = 0;
    if (setupterm(type.c_str(), outputFd, &lookup) != OK) {
        log.writeLog("TerminalBackend: Unable to drive a terminal of type '%s'.", type.c_str());
        return -1;
    }
    // A terminal that cannot place the cursor cannot show a grid.
    const bool addressable = !capability("cup").empty();
    // Terminfo's extended Sync says so without asking.
    syncListed = !capability("Sync").empty();
    del_curterm(set_curterm(nullptr));
    if (!addressable) {
        log.writeLog("TerminalBackend: A terminal of type '%s' cannot place the cursor.",
                     type.c_str());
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
    // ncurses reads the locale when it starts: UTF-8 or not is fixed then.
    takeLocale();
    const int outCopy = fcntl(outputFd, F_DUPFD_CLOEXEC, 3);
    const int inCopy = fcntl(inputFd, F_DUPFD_CLOEXEC, 3);
    output = outCopy >= 0 ? fdopen(outCopy, "w") : nullptr;
    input = inCopy >= 0 ? fdopen(inCopy, "r") : nullptr;
    screen = output != nullptr && input != nullptr ? newterm(type.c_str(), output, input) : nullptr;
    if (screen == nullptr) {
        log.writeLog("TerminalBackend: Unable to drive a terminal of type '%s'.", type.c_str());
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
    // What a crash writes: mouse off, plain attributes, cursor back, the
    // shell's screen back.
    CrashGuard::setResetSequence(std::string(MOUSE_OFF) + capability("sgr0") + capability("cnorm") +
                                 capability("rmcup"));
    resumeSequence = capability("smcup") + capability("civis") + MOUSE_ON;
    CrashGuard::setResumeSequence(resumeSequence);
    opened = true;
    return 0;
}

void TerminalSession::startMouse() {
    if (opened && !mouseOn) {
        writeAll(outputFd, MOUSE_ON);
        mouseOn = true;
    }
}

void TerminalSession::flush() {
    if (output != nullptr) {
        fflush(output);
    }
}

void TerminalSession::close() {
    if (!opened) {
        return;
    }
    opened = false;
    if (mouseOn) {
        writeAll(outputFd, MOUSE_OFF);
        mouseOn = false;
    }
    release();
}

void TerminalSession::takeLocale() {
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    savedCharacterType = before != nullptr ? before : "C";
    localeTaken = true;
    if (std::setlocale(LC_CTYPE, "") == nullptr) {
        LogManager::getInstance().writeLog(
            "TerminalBackend: The environment's locale is not installed; keeping '%s'.",
            savedCharacterType.c_str());
    }
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

void TerminalSession::release() {
    if (screen != nullptr) {
        endwin();
        delscreen(screen);
        screen = nullptr;
    }
    if (localeTaken) {
        std::setlocale(LC_CTYPE, savedCharacterType.c_str());
        localeTaken = false;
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

bool TerminalSession::isOpen() const { return opened; }

const std::string& TerminalSession::getType() const { return type; }

bool TerminalSession::listsSync() const { return syncListed; }

bool TerminalSession::takesUtf8() const { return utf8; }

const std::string& TerminalSession::getResumeSequence() const { return resumeSequence; }

bool TerminalSession::takeContinued() { return CrashGuard::takeContinued(); }

bool TerminalSession::takeResize() { return ResizeSignal::takeResize(); }

int TerminalSession::takeStopSignal() { return takeClaimedStopSignal(); }

} // namespace tq::platform
