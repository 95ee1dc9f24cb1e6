#include "engine/platform/sfml/SfmlErrors.h"

#include <SFML/System/Err.hpp>

#include <ostream>
#include <streambuf>
#include <string>

#include "engine/core/LogManager.h"
#include "engine/platform/PlatformMessages.h"
#include "engine/platform/sfml/AudioLibraryMessages.h"

namespace tq::platform {

namespace {

// Collects characters up to a newline, then logs them as one line.
class LogLineBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char ch = traits_type::to_char_type(c);
        if (ch == '\n') {
            emit();
        } else if (ch != '\r') {
            line.push_back(ch);
        }
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        for (std::streamsize i = 0; i < count; ++i) {
            overflow(traits_type::to_int_type(text[i]));
        }
        return count;
    }

public:
    // Off, lines are dropped: the log is closed.
    bool toLog = true;

    void emit() {
        if (!line.empty() && toLog) {
            LogManager::getInstance().writeLog("SFML: %s", line.c_str());
        }
        line.clear();
    }

private:
    std::string line;
};

// Never destroyed: SFML may still report while its audio device closes at
// exit, after every static object of the program is gone.
LogLineBuffer* buffer = nullptr;

} // namespace

void sendSfmlErrorsToLog() {
    if (buffer == nullptr) {
        buffer = new LogLineBuffer;
        sf::err().rdbuf(buffer);
    }
    buffer->toLog = true;
}

void dropSfmlErrors() {
    if (buffer == nullptr) {
        return;
    }
    // A message cut short without its newline still reaches the log.
    buffer->emit();
    buffer->toLog = false;
}

void sendPlatformMessagesToLog() {
    sendSfmlErrorsToLog();
    sendAudioLibraryMessagesToLog();
}

void dropPlatformMessages() {
    dropSfmlErrors();
    dropAudioLibraryMessages();
}

} // namespace tq::platform
