#pragma once

#include <cstdio>

#include "engine/core/Manager.h"

namespace tq {

// Name of the log file, relative to the working directory.
inline constexpr const char* LOGFILE_NAME = "tesselink.log";

// Writes one line per message to "tesselink.log", each prefixed with the
// current step count. The file is truncated at every start and is
// line-buffered: each line reaches the file whole as soon as it is written.
class LogManager : public Manager {
public:
    static LogManager& getInstance();
    ~LogManager() override;

    int startUp() override;
    void shutDown() override;

    // printf-style; adds the "[step] " prefix and the newline. Always returns 0.
    // Writes made while no file is open are dropped.
    [[gnu::format(printf, 2, 3)]] int writeLog(const char* format, ...);

    // When set, every line is also flushed through the C library at once
    // (fflush after each write), whatever the buffering.
    void setFlush(bool doFlush);
    bool getFlush() const;

private:
    LogManager();

    bool doFlush;
    std::FILE* file;
};

} // namespace tq
