#include "engine/platform/PlatformMessages.h"

#include <cstdio>

#include "engine/platform/system/LogEcho.h"

namespace tq::platform {

// Nothing under the browser backends writes messages of its own: the page
// reports to the console itself.
void sendPlatformMessagesToLog() {}

void dropPlatformMessages() {}

// In a browser every log line also goes to the console, where it is seen.
void echoLogLine(int step, const char* format, std::va_list args) {
    std::printf("[%d] ", step);
    std::vprintf(format, args);
    std::putchar('\n');
}

} // namespace tq::platform
