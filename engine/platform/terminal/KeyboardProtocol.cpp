#include "engine/platform/terminal/KeyboardProtocol.h"

namespace tq::platform {

namespace {

// Whether "ESC [ ?" at `at` starts a whole answer ending in `final`, with
// only digits and `more` between.
bool answerAt(const std::string& bytes, std::size_t at, char final, const char* more) {
    std::size_t i = at + 3;
    while (i < bytes.size() &&
           ((bytes[i] >= '0' && bytes[i] <= '9') || (more[0] != '\0' && bytes[i] == more[0]))) {
        ++i;
    }
    return i < bytes.size() && bytes[i] == final;
}

} // namespace

KeyboardReply keyboardReply(const std::string& bytes) {
    static const std::string prefix = "\x1b[?";
    for (std::size_t at = bytes.find(prefix); at != std::string::npos;
         at = bytes.find(prefix, at + 1)) {
        if (answerAt(bytes, at, 'u', "")) {
            return KeyboardReply::SUPPORTED;
        }
        // The flags come before the attributes: these alone mean no protocol.
        if (answerAt(bytes, at, 'c', ";")) {
            return KeyboardReply::UNSUPPORTED;
        }
    }
    return KeyboardReply::NONE;
}

} // namespace tq::platform
