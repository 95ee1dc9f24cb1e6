/*
 * Reads the terminal's side of the keyboard protocol: which keys are down, and whether the queries
 * were answered. HeldKeys parses key reports into a small set of codes, and awaitReleases() feeds
 * it input until that set is empty. popKeyboard() writes the pop and an attributes query, then
 * awaitAttributes() drops input up to the answer. Both waits go through readUntil() with one fixed
 * deadline, so a steady stream of input cannot extend them. keyboardReply() works apart from
 * these, on bytes already collected.
 */
#include "engine/platform/terminal/KeyboardProtocol.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "engine/platform/system/DurableFile.h"

namespace tq::platform {

namespace {

// Whether "ESC [ ?" at `at` starts a whole answer ending in `final`, with
// only digits and `more` between.
bool answerAt(const std::string& bytes, std::size_t at, char final, const char* more) {
    std::size_t i = at + 3;
    // Only the first character of `more` counts. When it is empty, the test against '\0' keeps a
    // NUL byte in the input from matching its terminator.
    while (i < bytes.size() &&
           ((bytes[i] >= '0' && bytes[i] <= '9') || (more[0] != '\0' && bytes[i] == more[0]))) {
        ++i;
    }
    // An answer cut off at the end of `bytes` yields false, so it can still match once the rest
    // has been appended.
    return i < bytes.size() && bytes[i] == final;
}

long long nowMilliseconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits up to `untilMs` for input and reads it: the bytes read, 0 when the
// time is up, -1 when the input is gone.
ssize_t readUntil(int fd, char* buffer, std::size_t size, long long untilMs) {
    for (;;) {
        // Worked out again on each pass, so a retry after EINTR or EAGAIN waits only for the time
        // that remains.
        const long long left = untilMs - nowMilliseconds();
        if (left <= 0) {
            return 0;
        }
        struct pollfd ready = {fd, POLLIN, 0};
        const int n = ::poll(&ready, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0 ? 0 : -1;
        }
        // poll() also returns for a hang-up or an error; with no data to read, that counts as the
        // input being gone.
        if (!(ready.revents & POLLIN)) {
            return -1;
        }
        const ssize_t got = ::read(fd, buffer, size);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        return got > 0 ? got : -1;
    }
}

// Finds "ESC [ ? digits-and-semicolons c" across reads.
struct AttributesScan {
    // How much of the prefix has matched: 1 after ESC, 2 after '[', 3 after '?'. An ESC restarts
    // the match from any state.
    int state = 0;
    bool feed(char c) {
        switch (state) {
        case 1: state = c == '[' ? 2 : 0; break;
        case 2: state = c == '?' ? 3 : 0; break;
        case 3:
            if (c == 'c') {
                return true;
            }
            if (!((c >= '0' && c <= '9') || c == ';')) {
                state = 0;
            }
            break;
        default: break;
        }
        if (c == '\x1b') {
            state = 1;
        }
        return false;
    }
};

} // namespace

HeldKeys::HeldKeys()
    : codes{}, count(0), state(0), field(0), part(0), digits(false), code(0), event(1) {}

// For "ESC [ 97;1:3u", 97 goes into code, ';' moves to field 1, ':' to part 1, and 3 into event;
// the final 'u' then makes report() remove key 97. The parsing state lives in members, so the
// sequence may be split across calls at any byte.
void HeldKeys::follow(const char* bytes, std::size_t length) {
    enum { OUTSIDE, ESCAPE, CSI, OTHER };
    for (std::size_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (c == '\x1b') {
            state = ESCAPE;
            continue;
        }
        switch (state) {
        case ESCAPE:
            state = c == '[' ? CSI : OUTSIDE;
            field = 0;
            part = 0;
            digits = false;
            code = 0;
            // A report that names no event type counts as a press.
            event = 1;
            break;
        case CSI:
            if (c >= '0' && c <= '9') {
                const long digit = c - '0';
                // The limit keeps code below 100000000, so it fits the int array in report();
                // further digits are dropped.
                if (field == 0 && part == 0 && code < 10000000) {
                    code = code * 10 + digit;
                } else if (field == 1 && part == 1 && event < 100) {
                    // The first digit replaces the default of 1 instead of extending it: "3" gives
                    // 3, not 13.
                    event = (digits ? event * 10 : 0) + digit;
                }
                digits = true;
            } else if (c == ':') {
                ++part;
                digits = false;
            } else if (c == ';') {
                ++field;
                part = 0;
                digits = false;
            } else if (c >= 0x40 && c <= 0x7e) {
                if (c == 'u') {
                    report();
                } else if (c == 'O' && field == 0 && code == 0) {
                    // The focus went elsewhere: so do the releases.
                    clear();
                }
                state = OUTSIDE;
            } else {
                state = OTHER; // a private report, an answer to a query
            }
            break;
        case OTHER:
            if (c >= 0x40 && c <= 0x7e) {
                state = OUTSIDE;
            }
            break;
        default: break;
        }
    }
}

// A press or repeat of a key already held changes nothing, and a release of an unknown key is
// ignored.
void HeldKeys::report() {
    int at = 0;
    while (at < count && codes[at] != code) {
        ++at;
    }
    if (event == 3) {
        if (at < count) {
            // The last code fills the gap, so the order of codes is not kept.
            codes[at] = codes[--count];
        }
    } else if (at == count && count < CAPACITY) {
        codes[count++] = static_cast<int>(code);
    }
}

bool HeldKeys::any() const { return count > 0; }

void HeldKeys::clear() { count = 0; }

void awaitReleases(int inputFd, HeldKeys& keys, int limitMs) {
    const long long until = nowMilliseconds() + limitMs;
    char buffer[512];
    while (keys.any()) {
        const ssize_t got = readUntil(inputFd, buffer, sizeof buffer, until);
        if (got <= 0) {
            return;
        }
        keys.follow(buffer, static_cast<std::size_t>(got));
    }
}

void awaitAttributes(int inputFd, int limitMs) {
    const long long until = nowMilliseconds() + limitMs;
    AttributesScan scan;
    char c = 0;
    // A byte at a time: what follows the answer is the shell's, left unread.
    while (readUntil(inputFd, &c, 1, until) == 1) {
        if (scan.feed(c)) {
            return;
        }
    }
}

void popKeyboard(int inputFd, int outputFd, int limitMs) {
    static const char attributes[] = "\x1b[c";
    // If either write fails there may be no answer to wait for, so it returns at once. The array's
    // size less one leaves out the terminating NUL.
    if (DurableFile::writeAll(outputFd, KEYBOARD_POP,
                              std::char_traits<char>::length(KEYBOARD_POP)) != 0 ||
        DurableFile::writeAll(outputFd, attributes, sizeof attributes - 1) != 0) {
        return;
    }
    awaitAttributes(inputFd, limitMs);
}

KeyboardReply keyboardReply(const std::string& bytes) {
    static const std::string prefix = "\x1b[?";
    // A candidate that is incomplete or of another kind does not end the search; it resumes one
    // byte further on.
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
