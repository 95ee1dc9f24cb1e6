#include "engine/core/LogManager.h"

#include <cstdarg>

#include "engine/core/GameManager.h"
#include "engine/platform/system/LogEcho.h"

namespace tq {

LogManager::LogManager() : doFlush(false), level(LogLevel::DETAIL), file(nullptr) {
    setType("LogManager");
}

LogManager::~LogManager() {
    std::lock_guard<std::mutex> lock(fileMutex);
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
}

LogManager& LogManager::getInstance() {
    static LogManager instance;
    return instance;
}

int LogManager::startUp() {
    {
        std::lock_guard<std::mutex> lock(fileMutex);
        if (file != nullptr) {
            std::fclose(file);
        }
        // A failed open leaves file null; writes are then dropped.
        file = std::fopen(LOGFILE_NAME, "w");
        if (file != nullptr) {
            // Line-buffered: every line reaches the file whole as it is
            // written, so "tail -f" follows the game and a killed process
            // loses no lines.
            std::setvbuf(file, nullptr, _IOLBF, BUFSIZ);
        }
    }
    return Manager::startUp();
}

void LogManager::shutDown() {
    writeLog("LogManager shutdown");
    {
        std::lock_guard<std::mutex> lock(fileMutex);
        if (file != nullptr) {
            std::fclose(file);
            file = nullptr;
        }
    }
    level = LogLevel::DETAIL;
    Manager::shutDown();
}

int LogManager::writeLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(format, args);
    va_end(args);
    return 0;
}

int LogManager::writeLog(LogLevel lineLevel, const char* format, ...) {
    if (lineLevel < level) {
        return 0;
    }
    va_list args;
    va_start(args, format);
    write(format, args);
    va_end(args);
    return 0;
}

int LogManager::write(const char* format, std::va_list args) {
    std::lock_guard<std::mutex> lock(fileMutex);
    if (file == nullptr) {
        return 0;
    }
    std::fprintf(file, "[%d] ", GameManager::getInstance().getStepCount());
    va_list echo;
    va_copy(echo, args);
    platform::echoLogLine(GameManager::getInstance().getStepCount(), format, echo);
    va_end(echo);
    std::vfprintf(file, format, args);
    std::fputc('\n', file);
    if (doFlush) {
        std::fflush(file);
    }
    return 0;
}

void LogManager::setLevel(LogLevel newLevel) { level = newLevel; }

LogLevel LogManager::getLevel() const { return level; }

void LogManager::setFlush(bool flush) { doFlush = flush; }

bool LogManager::getFlush() const { return doFlush; }

} // namespace tq
