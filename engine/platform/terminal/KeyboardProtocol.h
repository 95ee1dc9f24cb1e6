#pragma once

#include <cstddef>
#include <string>

namespace tq::platform {

// The kitty keyboard protocol: a terminal that speaks it reports each key's
// press, repeat and release, with the text it typed, once asked to.
//
// KEYBOARD_QUERY asks for the flags in force ("ESC [ ? flags u") and, after
// it, for the device attributes, which every terminal answers: an answer
// to the second without one to the first means the protocol is not there,
// found without waiting for a time-out.
inline constexpr const char* KEYBOARD_QUERY = "\x1b[?u\x1b[c";
// Pushes the flags: disambiguate (1), event types (2), every key as an
// escape sequence (8), the text typed (16); and asks for focus reports,
// since keys let go while another window has the focus send no release.
inline constexpr const char* KEYBOARD_PUSH = "\x1b[>27u\x1b[?1004h";
// Pops them again, leaving the terminal as it was.
inline constexpr const char* KEYBOARD_POP = "\x1b[?1004l\x1b[<u";

// What the terminal has said so far to KEYBOARD_QUERY.
enum class KeyboardReply {
    NONE,        // no whole answer yet
    UNSUPPORTED, // the device attributes came without the flags
    SUPPORTED,   // the flags came
};

// Looks through what the terminal sent for the answers to KEYBOARD_QUERY.
KeyboardReply keyboardReply(const std::string& bytes);

// The keys down, as the protocol's reports say: followed byte by byte, so
// that a report cut between two reads is still read whole. Allocates
// nothing: a signal handler may read it.
class HeldKeys {
public:
    HeldKeys();
    void follow(const char* bytes, std::size_t length);
    bool any() const;
    void clear();

private:
    void report();

    static constexpr int CAPACITY = 32;
    int codes[CAPACITY];
    int count;
    // Where the reader is in a sequence: outside one, after ESC, in a CSI,
    // or in a CSI of no interest here.
    int state;
    int field;
    int part;
    bool digits;
    long code;
    long event;
};

// Leaving the protocol. Everything the terminal sent in it must be read
// before the process ends, or the shell reads it: a release of the key
// that quit, sent a moment after, shows up on the shell's line as "3;1:3u".
// Both are async-signal-safe and wait at most `limitMs`.
//
// Reads and drops input until no key is down.
void awaitReleases(int inputFd, HeldKeys& keys, int limitMs);
// Pops the flags, then reads and drops input up to the terminal's answer
// to a device-attributes query sent after them: whatever it sent before it
// took the pop in.
void popKeyboard(int inputFd, int outputFd, int limitMs);
// Reads and drops input up to the next answer to a device-attributes query.
void awaitAttributes(int inputFd, int limitMs);

} // namespace tq::platform
