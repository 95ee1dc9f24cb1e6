#pragma once

#include <cstdio>
#include <string>

struct screen; // ncurses' SCREEN

namespace tq::platform {

// The terminal held for the game: checked to be one of a type ncurses can
// drive, standard error kept off it, its signals taken (a stop signal is
// input, a resize is followed, a crash or a stop gives the terminal back:
// see CrashGuard), ncurses started on copies of the two descriptors in raw
// mode, and all of it given back on close. The character type of the locale
// (LC_CTYPE only: numbers in the log stay as they were) is the
// environment's while open, and says whether the terminal takes UTF-8.
class TerminalSession {
public:
    TerminalSession(int inputFd, int outputFd);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // -1 (logged) when the descriptors are not a terminal or TERM names
    // none that ncurses knows; then nothing is held.
    int open();
    // Switches mouse reports off, ends ncurses, closes the streams and puts
    // back the signal handlers and standard error.
    void close();
    bool isOpen() const;
    // Sends what ncurses still holds.
    void flush();
    // Switches on mouse reports, with motion.
    void startMouse();

    // The terminal's type, as TERM names it.
    const std::string& getType() const;
    // Whether terminfo says the terminal synchronizes output.
    bool listsSync() const;
    // Whether the environment's locale, taken at open, encodes in UTF-8.
    bool takesUtf8() const;
    // What takes the terminal again after a stop.
    const std::string& getResumeSequence() const;

    // True once after the process was stopped and continued.
    static bool takeContinued();
    // True once per change of size (see ResizeSignal).
    static bool takeResize();
    // The stop signal that arrived since the last call, 0 for none.
    static int takeStopSignal();

private:
    // Takes LC_CTYPE from the environment, keeping the one before to put back.
    void takeLocale();
    void release();

    int inputFd;
    int outputFd;
    struct ::screen* screen;
    std::FILE* output;
    std::FILE* input;
    int savedStandardError;
    bool opened;
    bool mouseOn;
    bool syncListed;
    bool utf8;
    // LC_CTYPE as it was before open; whether it is to be put back.
    std::string savedCharacterType;
    bool localeTaken;
    std::string type;
    // What a continue after a stop writes to take the terminal again.
    std::string resumeSequence;
};

} // namespace tq::platform
