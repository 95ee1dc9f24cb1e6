#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DisplayBackend.h"
#include "engine/platform/terminal/KeyboardProtocol.h"
#include "engine/platform/terminal/TerminalInput.h"

namespace tq::platform {

// What the terminal types: read from its input descriptor, decoded
// (decodeTerminalInput), keys and text turned into input events. A key a
// terminal only says was typed is released at the next poll, or before it
// comes again; one that speaks the keyboard protocol is asked to report
// presses, repeats and releases instead (KeyboardProtocol.h), and is left
// again with nothing for the shell to read. While a frame runs long, the
// input is read in the game's place, so that a Ctrl-C typed then still stops
// the game in time (requestStop).
class TerminalKeyboard {
public:
    TerminalKeyboard(int inputFd, int outputFd);
    ~TerminalKeyboard();
    TerminalKeyboard(const TerminalKeyboard&) = delete;
    TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

    // Asks whether the terminal speaks the keyboard protocol, and watches
    // the input. `resumeSequence` takes the terminal again after a stop.
    void start(const std::string& resumeSequence);
    // Stops watching the input.
    void stopWatch();
    // Leaves the keyboard protocol, reading what the terminal still sends
    // for it, and forgets everything read.
    void leave();

    // A poll begins: the keys typed at the last poll come up first.
    void beginPoll(std::deque<InputEvent>& pending);
    // Reads what the terminal has sent; true when anything came.
    bool read();
    // Read and not decoded yet: answers to queries are looked for in it.
    const std::string& getUnread() const;
    // Turns the protocol on once the terminal says it speaks it.
    void followProtocolReply();
    // Decodes what was read; a sequence still cut off when nothing more
    // came is not going to be finished.
    const std::vector<TerminalInput>& decode(bool fresh);
    // Queues a key or text as input events; false for other input.
    bool queue(const TerminalInput& input, std::deque<InputEvent>& pending);
    // True once the terminal closed its input.
    bool isInputGone() const;

    void setKeyRepeat(bool enabled);
    bool hasProtocol() const;

private:
    void watchInput();
    void startInputWatch();
    // A key typed and not let go yet is released now; forgetHeld only
    // drops it, true when it was held.
    void releaseHeld(KeyboardKey key, std::deque<InputEvent>& pending);
    bool forgetHeld(KeyboardKey key);

    int inputFd;
    int outputFd;
    bool inputGone;
    std::string unread;
    std::vector<TerminalInput> decoded;
    // Keys typed since the last poll, released at the next.
    std::vector<KeyboardKey> held;
    // The keyboard protocol: asked, not yet answered; turned on.
    bool keyboardAsked;
    bool keyboardOn;
    bool keyRepeat;
    std::string resumeSequence;
    // The keys down, as the keyboard protocol reports them.
    HeldKeys heldKeys;
    // The input watch: what it read and the game has not taken yet (both
    // read under inputLock), when the game last polled, its wake-up pipe.
    std::thread inputWatch;
    std::mutex inputLock;
    std::string stash;
    std::atomic<long long> lastPoll;
    std::atomic<bool> protocolOn;
    int watchWake[2];
};

} // namespace tq::platform
