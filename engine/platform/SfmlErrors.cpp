#include "engine/platform/SfmlErrors.h"

#include <SFML/System/Err.hpp>

#include <streambuf>
#include <string>

#include "engine/core/LogManager.h"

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
    void emit() {
        if (!line.empty()) {
            LogManager::getInstance().writeLog("SFML: %s", line.c_str());
        }
        line.clear();
    }

private:
    std::string line;
};

LogLineBuffer toLog;
std::streambuf* previous = nullptr;

} // namespace

void sendSfmlErrorsToLog() {
    if (previous != nullptr) {
        return;
    }
    previous = sf::err().rdbuf(&toLog);
}

void restoreSfmlErrors() {
    if (previous == nullptr) {
        return;
    }
    // A message cut short without its newline still reaches the log.
    toLog.emit();
    sf::err().rdbuf(previous);
    previous = nullptr;
}

} // namespace tq::platform
