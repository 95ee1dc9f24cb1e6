#pragma once

#include <cstdarg>

namespace tq::platform {

// Shows a log line, written at `step`, where the platform shows what a
// program prints (a browser's console) besides the log's file; the part
// linked into the engine says how, and a desktop shows nothing.
void echoLogLine(int step, const char* format, std::va_list args);

} // namespace tq::platform
