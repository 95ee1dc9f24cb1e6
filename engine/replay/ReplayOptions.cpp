/*
 * Turns replay flags on a command line into the settings of ReplayOptions and checks that they fit
 * together. parse steps through the arguments by the count take returns, then has validate look at
 * the flags as a whole. take changes the object it is called on at once, while parse works on a
 * copy and assigns it back only when everything was accepted.
 */
#include "engine/replay/ReplayOptions.h"

#include <cstring>

#include "engine/replay/ReplayFile.h"

namespace tq {

namespace {

// Plain decimal digits from 0 to 4294967295.
bool parseSeed(const char* text, std::uint32_t& out) {
    const std::size_t length = std::strlen(text);
    // Ten digits at most keep the sum below far from overflowing. 4294967296 has ten digits too,
    // so it passes here and is refused by the range test after the loop.
    if (length == 0 || length > 10) {
        return false;
    }
    unsigned long long value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (value > 4294967295ull) {
        return false;
    }
    // Written only on success: take passes its own seed member here, and a bad number must leave
    // that as it was.
    out = static_cast<std::uint32_t>(value);
    return true;
}

// A frame number: 1 to 999999999.
bool parseFrame(const char* text, long long& out) {
    std::uint32_t value = 0;
    // The length is tested before the value, so "0000000001" is refused although it amounts to 1.
    // Nine digits make 999999999 the highest frame.
    if (std::strlen(text) > 9 || !parseSeed(text, value) || value == 0) {
        return false;
    }
    out = value;
    return true;
}

} // namespace

int ReplayOptions::take(int argc, const char* const* argv, int index, std::string& error) {
    if (index < 1 || index >= argc) {
        return 0;
    }
    const char* arg = argv[index];
    const bool record = std::strcmp(arg, "--record") == 0;
    const bool replay = std::strcmp(arg, "--replay") == 0;
    const bool seedFlag = std::strcmp(arg, "--seed") == 0;
    if (std::strcmp(arg, "--fast") == 0) {
        fast = true;
        return 1;
    }
    if (std::strcmp(arg, "--shot-at") == 0) {
        Shot shot;
        if (index + 1 >= argc || !parseFrame(argv[index + 1], shot.frame)) {
            error = "--shot-at takes a frame number from 1 to 999999999 and a file name.";
            return -1;
        }
        if (index + 2 >= argc || argv[index + 2][0] == '\0') {
            error = "--shot-at needs a file name after the frame number.";
            return -1;
        }
        // The shot is stored only once both of its values are accepted. For "--shot-at 12 a.png"
        // the result is 3: the flag, the number and the name.
        shot.path = argv[index + 2];
        shots.push_back(shot);
        return 3;
    }
    const bool gif = std::strcmp(arg, "--gif") == 0;
    if (!record && !replay && !seedFlag && !gif) {
        return 0;
    }
    // The next argument is the value whatever it looks like, even if it starts with dashes. Empty
    // names are refused because validate reads an empty path as a flag that was not given.
    if (index + 1 >= argc || argv[index + 1][0] == '\0') {
        error = std::string(arg) + (seedFlag ? " needs a number." : " needs a file name.");
        return -1;
    }
    const char* value = argv[index + 1];
    if (gif) {
        animationPath = value;
    } else if (record) {
        recordPath = value;
    } else if (replay) {
        replayPath = value;
    } else {
        if (!parseSeed(value, seed)) {
            error = std::string("--seed takes a whole number from 0 to 4294967295, not '") + value +
                    "'.";
            return -1;
        }
        // Tells "--seed 1" apart from the default seed, which is also 1; validate needs the
        // difference.
        seedGiven = true;
    }
    return 2;
}

int ReplayOptions::validate(std::string& error) const {
    if (!recordPath.empty() && !replayPath.empty()) {
        error = "--record and --replay cannot go together.";
        return -1;
    }
    if (fast && replayPath.empty()) {
        error = "--fast plays a replay: it needs --replay FILE.";
        return -1;
    }
    if ((!shots.empty() || !animationPath.empty()) && replayPath.empty()) {
        error = "--shot-at and --gif picture a replay: they need --replay FILE.";
        return -1;
    }
    if (seedGiven && !replayPath.empty()) {
        error = "--seed cannot go with --replay: the recording holds its seed.";
        return -1;
    }
    // No flag sets this interval; it comes from the code that fills in the options, so parse can
    // fail here on a faultless command line.
    if (checkEvery < 1 || checkEvery > ReplayFile::MAX_CHECK_EVERY) {
        error = "the check interval must be from 1 to " +
                std::to_string(ReplayFile::MAX_CHECK_EVERY) + " frames.";
        return -1;
    }
    return 0;
}

int ReplayOptions::parse(int argc, const char* const* argv, std::string& error) {
    // Starts from the present values, so defaults set beforehand survive unless a flag replaces
    // them.
    ReplayOptions read = *this;
    for (int i = 1; i < argc;) {
        const int taken = read.take(argc, argv, i, error);
        if (taken < 0) {
            return -1;
        }
        if (taken == 0) {
            error = std::string("unknown option '") + argv[i] + "'.";
            return -1;
        }
        i += taken;
    }
    if (read.validate(error) != 0) {
        return -1;
    }
    *this = read;
    return 0;
}

const char* ReplayOptions::usage() {
    return "[--record FILE | --replay FILE [--fast] [--shot-at N PNG]... [--gif FILE]] [--seed N]";
}

} // namespace tq
