// Feeds arbitrary bytes to the terminal input decoder, as one read and split
// into two at a point the first byte chooses, with and without the keyboard
// protocol's event types. Whatever comes in, the decoder must use no more
// than it was given, use all of it when told to flush, give only keys,
// buttons and characters the engine knows, and decode the same things
// whether the bytes arrived in one read or two.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/terminal/TerminalInput.h"

namespace {

using tq::platform::TerminalInput;

void check(const TerminalInput& in) {
    const int key = static_cast<int>(in.key);
    const int button = static_cast<int>(in.button);
    if (key < -1 || key > static_cast<int>(tq::LAST_KEYBOARD_KEY) || button < -1 || button > 2 ||
        in.column < 0 || in.row < 0) {
        std::abort();
    }
    if (in.text != 0 && !tq::isTypedCharacter(in.text)) {
        std::abort(); // control characters are keys, never text
    }
    if (in.kind == TerminalInput::Kind::TEXT && in.text == 0) {
        std::abort();
    }
    if (in.event == TerminalInput::KeyEvent::RELEASED && in.text != 0) {
        std::abort(); // a release types nothing
    }
}

std::vector<TerminalInput> decodeWhole(const std::string& bytes, bool reported) {
    std::vector<TerminalInput> out;
    const std::size_t used =
        tq::platform::decodeTerminalInput(bytes.data(), bytes.size(), true, out, reported);
    if (used != bytes.size()) {
        std::abort(); // flushed: every byte is used
    }
    return out;
}

// As the backend reads: what a first read leaves unused waits for the second.
std::vector<TerminalInput> decodeSplit(const std::string& bytes, std::size_t at, bool reported) {
    std::vector<TerminalInput> out;
    const std::string first = bytes.substr(0, at);
    const std::size_t used =
        tq::platform::decodeTerminalInput(first.data(), first.size(), false, out, reported);
    if (used > first.size()) {
        std::abort();
    }
    const std::string rest = bytes.substr(used);
    const std::size_t usedRest =
        tq::platform::decodeTerminalInput(rest.data(), rest.size(), true, out, reported);
    if (usedRest != rest.size()) {
        std::abort();
    }
    return out;
}

// A run of parameter and intermediate bytes longer than any terminal sends
// is dropped as noise as far as one read holds it, so where a read ends
// inside one matters; elsewhere it must not.
bool hasOverlongRun(const std::string& bytes) {
    std::size_t run = 0;
    for (const char c : bytes) {
        run = c >= 0x20 && c <= 0x3f ? run + 1 : 0;
        if (run >= 24) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t at = size > 1 ? data[0] % size : 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (const bool reported : {false, true}) {
        const std::vector<TerminalInput> whole = decodeWhole(bytes, reported);
        for (const TerminalInput& in : whole) {
            check(in);
        }
        // Unflushed, the decoder may hold back only the cut-off tail.
        std::vector<TerminalInput> waiting;
        const std::size_t used =
            tq::platform::decodeTerminalInput(bytes.data(), bytes.size(), false, waiting, reported);
        if (used > bytes.size()) {
            std::abort();
        }
        if (!hasOverlongRun(bytes) && decodeSplit(bytes, at, reported) != whole) {
            std::abort(); // two reads decode as one
        }
    }
    return 0;
}
