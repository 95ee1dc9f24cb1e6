#include "engine/platform/sfml/AudioLibraryMessages.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/LogManager.h"

namespace tq::platform {

namespace {

// ALSA's error handler, declared here so that the engine needs neither
// ALSA's headers nor the library itself: it is reached only when present.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

std::atomic<bool> toLog{false};
// The log is written from the game's thread only; a message from the sound
// library's own thread is dropped.
std::thread::id logThread;

void alsaMessage(const char* file, int line, const char* function, int err, const char* format,
                 ...) {
    static_cast<void>(file);
    static_cast<void>(line);
    static_cast<void>(function);
    if (!toLog || std::this_thread::get_id() != logThread || format == nullptr) {
        return;
    }
    char text[512];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (err != 0) {
        LogManager::getInstance().writeLog("ALSA: %s: %s", text,
                                           std::strerror(err < 0 ? -err : err));
    } else {
        LogManager::getInstance().writeLog("ALSA: %s", text);
    }
}

void quietOpenAl() {
    // Read by OpenAL when it first opens a device; a choice of the user's stands.
    if (std::getenv("ALSOFT_LOGLEVEL") == nullptr && std::getenv("ALSOFT_LOGFILE") == nullptr) {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    }
}

void catchAlsaMessages() {
    static bool tried = false;
    if (tried) {
        return;
    }
    tried = true;
    // The same copy of the library that the sound library loads later;
    // kept open, so the handler stays set.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) {
        return;
    }
    const auto set =
        reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set != nullptr) {
        set(&alsaMessage);
    }
}

} // namespace

void sendAudioLibraryMessagesToLog() {
    quietOpenAl();
    logThread = std::this_thread::get_id();
    toLog = true;
    catchAlsaMessages();
}

void dropAudioLibraryMessages() { toLog = false; }

} // namespace tq::platform
