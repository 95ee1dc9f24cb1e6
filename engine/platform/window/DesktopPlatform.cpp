#include "engine/platform/system/FrameDriver.h"
#include "engine/platform/system/LogEcho.h"

namespace tq::platform {

// A desktop program owns its thread: run() paces the frames itself.
FrameDriver platformFrameDriver() { return nullptr; }

// Standard output may be the terminal the game draws in: the log stays in its file.
void echoLogLine(int, const char*, std::va_list) {}

} // namespace tq::platform
