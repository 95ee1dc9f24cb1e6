/*
 * Searches the terminal's bytes for a complete report on mode 2026 and returns its value, passing
 * over partial ones.
 */
#include "engine/platform/terminal/SyncOutput.h"

namespace tq::platform {

int syncReply(const std::string& bytes) {
    static const std::string prefix = "\x1b[?2026;";
    for (std::size_t at = bytes.find(prefix); at != std::string::npos;
         at = bytes.find(prefix, at + 1)) {
        std::size_t i = at + prefix.size();
        int mode = 0;
        std::size_t digits = 0;
        // A fourth digit is left unread and fails the '$' test, so that candidate is skipped.
        while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && digits < 3) {
            mode = mode * 10 + (bytes[i] - '0');
            ++i;
            ++digits;
        }
        if (digits > 0 && i + 1 < bytes.size() && bytes[i] == '$' && bytes[i + 1] == 'y') {
            return mode;
        }
    }
    return -1;
}

} // namespace tq::platform
