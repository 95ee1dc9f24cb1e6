#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/core/Manager.h"

namespace tq {

// Name of the log file, relative to the working directory.
inline constexpr const char* LOGFILE_NAME = "tesselink.log";

// How much the log says. DETAIL lines come once per object or per move (an
// object inserted, removed or deleted, a collision found, a move refused);
// a busy level writes hundreds. INFO is every other line.
enum class LogLevel { DETAIL = 0, INFO = 1 };

// Writes one line per message to "tesselink.log", each prefixed with the
// current step count. The file is truncated at every start and is
// line-buffered: each line reaches the file whole as soon as it is written.
// Lines may come from any thread (SFML reports from its audio thread, even
// while the game shuts down); each is written whole, and none after the
// file closes.
class LogManager : public Manager {
public:
    static LogManager& getInstance();
    ~LogManager() override;

    int startUp() override;
    void shutDown() override;

    // printf-style; adds the "[step] " prefix and the newline. Always returns 0.
    // Writes made while no file is open are dropped.
    [[gnu::format(printf, 2, 3)]] int writeLog(const char* format, ...);
    // The same at a level: dropped while the level is below getLevel().
    [[gnu::format(printf, 3, 4)]] int writeLog(LogLevel level, const char* format, ...);

    // Lines below this level are dropped. DETAIL (the default) writes every
    // line; INFO drops the per-object and per-move lines. Back to DETAIL at
    // shutDown.
    void setLevel(LogLevel newLevel);
    LogLevel getLevel() const;

    // When set, every line is also flushed through the C library at once
    // (fflush after each write), whatever the buffering.
    void setFlush(bool doFlush);
    bool getFlush() const;

private:
    LogManager();

    int write(const char* format, std::va_list args);

    bool doFlush;
    LogLevel level;
    std::FILE* file;
    // Guards `file` against a write from another thread while it closes.
    std::mutex fileMutex;
};

} // namespace tq
