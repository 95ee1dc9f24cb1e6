#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tq {

// The command-line flags a game on the engine offers for recording and
// playback: --record FILE, --replay FILE, --fast (with --replay: no display,
// no sound, no waiting between frames) and --seed N (the seed of rand() and
// of Random::engine(), or of the game's own generator through
// Replay::chooseSeed). With --replay, --shot-at N PNG writes frame N (the
// first frame is 1) as a picture, as often as it is given, and --gif FILE
// the whole round as an animated PNG at the game's pace.
struct ReplayOptions {
    // A frame to save as a picture: frame N (from 1) into a PNG file.
    struct Shot {
        long long frame = 0;
        std::string path;
    };

    std::string recordPath;
    std::string replayPath;
    bool fast = false;
    bool seedGiven = false;
    std::uint32_t seed = 1;
    // Frames between world checks in a recording, 1 to
    // ReplayFile::MAX_CHECK_EVERY.
    int checkEvery = 30;
    // In the order given; one frame may be saved to several files.
    std::vector<Shot> shots;
    std::string animationPath;

    // Reads the flag at argv[index] (and its value): the count of arguments
    // taken (1 to 3), 0 when it is none of these flags, -1 with a message
    // in `error` when its value is missing or wrong.
    int take(int argc, const char* const* argv, int index, std::string& error);
    // The flags together: -1 with a message for --record with --replay,
    // --fast, --shot-at or --gif without --replay, or --seed with --replay.
    int validate(std::string& error) const;
    // Reads every argument after the program name: -1 with a message on
    // anything else. For a game with no flags of its own.
    int parse(int argc, const char* const* argv, std::string& error);

    // The flags in brief, for usage lines.
    static const char* usage();
};

} // namespace tq
