#pragma once

#include <string>

namespace tq::platform {

// Synchronized output: a terminal that supports it shows what comes
// between SYNC_BEGIN and SYNC_END at once, so a frame never shows half drawn.
// Whether it does is asked with SYNC_QUERY (DECRQM); a terminal that knows
// the mode answers "ESC [ ? 2026 ; mode $ y".
inline constexpr const char* SYNC_QUERY = "\x1b[?2026$p";
inline constexpr const char* SYNC_BEGIN = "\x1b[?2026h";
inline constexpr const char* SYNC_END = "\x1b[?2026l";

// Looks through what the terminal sent for its answer to SYNC_QUERY: the
// mode it reported (0 unknown, 1 set, 2 reset, 3 always set, 4 always
// reset), or -1 when no whole answer is there yet.
int syncReply(const std::string& bytes);

// Whether a reported mode means the terminal synchronizes on request.
inline bool syncSupported(int mode) { return mode >= 1 && mode <= 3; }

} // namespace tq::platform
