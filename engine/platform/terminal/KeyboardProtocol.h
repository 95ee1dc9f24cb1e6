#pragma once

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

} // namespace tq::platform
