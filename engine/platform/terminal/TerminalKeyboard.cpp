#include "engine/platform/terminal/TerminalKeyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/core/LogManager.h"
#include "engine/platform/system/DurableFile.h"
#include "engine/platform/system/StopSignals.h"
#include "engine/platform/terminal/CrashGuard.h"

namespace tq::platform {

namespace {

// More than a frame's input from any real terminal.
constexpr std::size_t READ_LIMIT = 1 << 16;
// How long leaving the keyboard protocol may wait for the releases of keys
// held, and for the terminal to take the pop in.
constexpr int RELEASE_WAIT_MS = 120;
constexpr int POP_WAIT_MS = 150;
// A game that has not read its input for this long is inside a long frame.
constexpr long long STUCK_MS = 250;

long long nowMilliseconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Sleeps up to `milliseconds`, or until the descriptor has something.
void waitOn(int fd, int milliseconds) {
    struct pollfd ready = {fd, POLLIN, 0};
    ::poll(&ready, 1, milliseconds);
}

// Whether the bytes hold a whole answer to a device-attributes query.
bool hasAttributesAnswer(const std::string& bytes) {
    for (std::size_t at = bytes.find("\x1b[?"); at != std::string::npos;
         at = bytes.find("\x1b[?", at + 1)) {
        std::size_t i = at + 3;
        while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
            ++i;
        }
        if (i < bytes.size() && bytes[i] == 'c') {
            return true;
        }
    }
    return false;
}

void writeAll(int fd, const char* text) {
    DurableFile::writeAll(fd, text, std::char_traits<char>::length(text));
}

} // namespace

TerminalKeyboard::TerminalKeyboard(int in, int out)
    : inputFd(in), outputFd(out), inputGone(false), keyboardAsked(false), keyboardOn(false),
      keyRepeat(false), lastPoll(0), protocolOn(false), watchWake{-1, -1} {}

TerminalKeyboard::~TerminalKeyboard() { stopWatch(); }

void TerminalKeyboard::start(const std::string& resume) {
    resumeSequence = resume;
    // Answered with the input; a terminal that does not know the first
    // question ignores it and answers the second.
    writeAll(outputFd, KEYBOARD_QUERY);
    keyboardAsked = true;
    startInputWatch();
}

void TerminalKeyboard::leave() {
    if (keyboardOn) {
        // Every report the protocol sent is read here, not by the shell:
        // the release of the key that quit, sent a moment later, above all.
        // A signal meanwhile pops the flags itself, up to the pop here.
        if (!inputGone) {
            awaitReleases(inputFd, heldKeys, RELEASE_WAIT_MS);
        }
        CrashGuard::setKeyboard(nullptr);
        if (!inputGone) {
            popKeyboard(inputFd, outputFd, POP_WAIT_MS);
        } else {
            writeAll(outputFd, KEYBOARD_POP);
        }
    } else if (keyboardAsked && !inputGone && !hasAttributesAnswer(unread)) {
        // The answer to the query is still on its way.
        awaitAttributes(inputFd, POP_WAIT_MS);
    }
    heldKeys.clear();
    unread.clear();
    held.clear();
    inputGone = false;
    keyboardAsked = false;
    keyboardOn = false;
    protocolOn = false;
    stash.clear();
}

void TerminalKeyboard::startInputWatch() {
    if (::pipe(watchWake) != 0) {
        watchWake[0] = watchWake[1] = -1;
        return;
    }
    fcntl(watchWake[0], F_SETFD, FD_CLOEXEC);
    fcntl(watchWake[1], F_SETFD, FD_CLOEXEC);
    lastPoll = nowMilliseconds();
    // Signals are handled on the game's thread only.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    inputWatch = std::thread(&TerminalKeyboard::watchInput, this);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void TerminalKeyboard::stopWatch() {
    if (inputWatch.joinable()) {
        const char quit = 'q';
        while (::write(watchWake[1], &quit, 1) < 0 && errno == EINTR) {
        }
        inputWatch.join();
    }
    for (int& fd : watchWake) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

void TerminalKeyboard::watchInput() {
    for (;;) {
        struct pollfd ready[2] = {{watchWake[0], POLLIN, 0}, {inputFd, POLLIN, 0}};
        const int n = ::poll(ready, 2, 100);
        if (n > 0 && ready[0].revents != 0) {
            return;
        }
        if (n <= 0) {
            continue;
        }
        // The game reads its input itself unless it is stuck in a frame; a
        // closed terminal is its to find.
        if (!(ready[1].revents & POLLIN) || nowMilliseconds() - lastPoll < STUCK_MS) {
            waitOn(watchWake[0], 50);
            continue;
        }
        std::lock_guard<std::mutex> lock(inputLock);
        struct pollfd input = {inputFd, POLLIN, 0};
        if (stash.size() >= READ_LIMIT || ::poll(&input, 1, 0) != 1 || !(input.revents & POLLIN)) {
            waitOn(watchWake[0], 100);
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(inputFd, buffer, sizeof buffer);
        if (got <= 0) {
            waitOn(watchWake[0], 100);
            continue;
        }
        stash.append(buffer, static_cast<std::size_t>(got));
        heldKeys.follow(buffer, static_cast<std::size_t>(got));
        std::vector<TerminalInput> found;
        decodeTerminalInput(stash.data(), stash.size(), false, found, protocolOn);
        for (const TerminalInput& in : found) {
            if (in.kind == TerminalInput::Kind::INTERRUPT) {
                requestStop();
            }
        }
    }
}

void TerminalKeyboard::setKeyRepeat(bool enabled) { keyRepeat = enabled; }

bool TerminalKeyboard::hasProtocol() const { return keyboardOn; }

bool TerminalKeyboard::isInputGone() const { return inputGone; }

const std::string& TerminalKeyboard::getUnread() const { return unread; }

bool TerminalKeyboard::read() {
    std::lock_guard<std::mutex> lock(inputLock);
    // What the watch read while the frame ran comes first.
    bool any = !stash.empty();
    unread += stash;
    stash.clear();
    char buffer[4096];
    std::size_t total = 0;
    while (!inputGone && total < READ_LIMIT) {
        struct pollfd ready = {inputFd, POLLIN, 0};
        const int n = ::poll(&ready, 1, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        if (!(ready.revents & POLLIN)) {
            inputGone = (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            break;
        }
        const ssize_t got = ::read(inputFd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            inputGone = true;
            break;
        }
        unread.append(buffer, static_cast<std::size_t>(got));
        heldKeys.follow(buffer, static_cast<std::size_t>(got));
        total += static_cast<std::size_t>(got);
        any = true;
    }
    return any;
}

void TerminalKeyboard::beginPoll(std::deque<InputEvent>& pending) {
    lastPoll = nowMilliseconds();
    for (const KeyboardKey key : held) {
        InputEvent event;
        event.kind = InputEvent::Kind::KEY_RELEASED;
        event.key = key;
        pending.push_back(event);
    }
    held.clear();
}

void TerminalKeyboard::followProtocolReply() {
    if (!keyboardAsked) {
        return;
    }
    // The answers decode to nothing.
    const KeyboardReply reply = keyboardReply(unread);
    if (reply != KeyboardReply::NONE) {
        keyboardAsked = false;
    }
    if (reply == KeyboardReply::SUPPORTED) {
        writeAll(outputFd, KEYBOARD_PUSH);
        keyboardOn = true;
        protocolOn = true;
        // A crash or a stop pops the flags too, before the rest is given
        // back; a continue pushes them again.
        CrashGuard::setKeyboard(&heldKeys);
        CrashGuard::setResumeSequence(resumeSequence + KEYBOARD_PUSH);
        LogManager::getInstance().writeLog(
            "TerminalBackend: The terminal reports key presses and releases.");
    }
}

const std::vector<TerminalInput>& TerminalKeyboard::decode(bool fresh) {
    decoded.clear();
    if (!unread.empty()) {
        const std::size_t used = decodeTerminalInput(unread.data(), unread.size(),
                                                     !fresh || inputGone, decoded, keyboardOn);
        unread.erase(0, used);
    }
    return decoded;
}

void TerminalKeyboard::releaseHeld(KeyboardKey key, std::deque<InputEvent>& pending) {
    if (forgetHeld(key)) {
        InputEvent event;
        event.kind = InputEvent::Kind::KEY_RELEASED;
        event.key = key;
        pending.push_back(event);
    }
}

bool TerminalKeyboard::forgetHeld(KeyboardKey key) {
    const auto found = std::find(held.begin(), held.end(), key);
    if (found == held.end()) {
        return false;
    }
    held.erase(found);
    return true;
}

bool TerminalKeyboard::queue(const TerminalInput& in, std::deque<InputEvent>& pending) {
    InputEvent event;
    switch (in.kind) {
    case TerminalInput::Kind::KEY:
        switch (in.event) {
        case TerminalInput::KeyEvent::TYPED:
            // No release will come: one is made at the next poll, and one
            // in between when the key comes again first. Held once only, so
            // that the next poll releases it once.
            releaseHeld(in.key, pending);
            held.push_back(in.key);
            break;
        case TerminalInput::KeyEvent::PRESSED:
            // A key typed before the protocol was on is let go first.
            releaseHeld(in.key, pending);
            break;
        case TerminalInput::KeyEvent::REPEATED:
            // As the window: a held key comes again only with key repeat on.
            if (!keyRepeat) {
                return true;
            }
            break;
        case TerminalInput::KeyEvent::RELEASED:
            // Its real release stands in for the one that would be made.
            forgetHeld(in.key);
            event.kind = InputEvent::Kind::KEY_RELEASED;
            event.key = in.key;
            pending.push_back(event);
            return true;
        }
        event.kind = InputEvent::Kind::KEY_PRESSED;
        event.key = in.key;
        pending.push_back(event);
        if (in.text != 0) {
            InputEvent text;
            text.kind = InputEvent::Kind::TEXT_ENTERED;
            text.character = in.text;
            pending.push_back(text);
        }
        return true;
    case TerminalInput::Kind::TEXT:
        event.kind = InputEvent::Kind::TEXT_ENTERED;
        event.character = in.text;
        break;
    default: return false;
    }
    pending.push_back(event);
    return true;
}

} // namespace tq::platform
