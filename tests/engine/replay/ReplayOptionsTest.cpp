/*
 * Checks how ReplayOptions reads a command line into its fields and which combinations it turns
 * down. A table feeds parse() one argument list a row, each with fresh options, and compares the
 * status and the start of the error text. Two longer command lines are then parsed to compare
 * field values, and a last test fills the fields by hand and calls validate() alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplayOptions.h"

namespace tq::test {
namespace {

TEST(ReplayOptionsTest, ReadsTheFlagsAndRefusesWhatDoesNotGoTogether) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        // Compared as a prefix, so a row may give only the start of a long message.
        const char* error;
    };
    // The seed rows sit on both sides of the 32-bit limit: 4294967295 is 2^32 - 1 and is taken,
    // 4294967296 is one more and is refused.
    const std::vector<Case> cases = {
        {{}, true, ""},
        {{"--record", "a.replay"}, true, ""},
        {{"--replay", "a.replay", "--fast"}, true, ""},
        {{"--seed", "4294967295", "--record", "x"}, true, ""},
        {{"--seed", "0"}, true, ""},
        {{"--record"}, false, "--record needs a file name."},
        {{"--replay", ""}, false, "--replay needs a file name."},
        {{"--seed", "4294967296"},
         false,
         "--seed takes a whole number from 0 to 4294967295, not '4294967296'."},
        {{"--seed", "-1"}, false, "--seed takes a whole number"},
        {{"--seed", "12a"}, false, "--seed takes a whole number"},
        {{"--fast"}, false, "--fast plays a replay: it needs --replay FILE."},
        {{"--record", "a", "--replay", "b"}, false, "--record and --replay cannot go together."},
        {{"--replay", "a", "--seed", "3"}, false, "--seed cannot go with --replay"},
        {{"--frobnicate"}, false, "unknown option '--frobnicate'."},
        {{"--replay", "a", "--fast", "--shot-at", "40", "a.png", "--gif", "a.apng"}, true, ""},
        {{"--shot-at", "1", "a.png"}, false, "--shot-at and --gif picture a replay"},
        {{"--gif", "a.apng"}, false, "--shot-at and --gif picture a replay"},
        {{"--replay", "a", "--shot-at", "0", "a.png"}, false, "--shot-at takes a frame number"},
        {{"--replay", "a", "--shot-at", "x1", "a.png"}, false, "--shot-at takes a frame number"},
        {{"--replay", "a", "--shot-at", "1000000000", "a.png"},
         false,
         "--shot-at takes a frame number"},
        {{"--replay", "a", "--shot-at", "7"}, false, "--shot-at needs a file name"},
        {{"--replay", "a", "--gif"}, false, "--gif needs a file name."},
    };
    for (const Case& c : cases) {
        // argv[0] is the program's name, as main() would get it; the options start at index 1.
        std::vector<const char*> argv = {"game"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
        ReplayOptions options;
        std::string error;
        const int result = options.parse(static_cast<int>(argv.size()), argv.data(), error);
        EXPECT_EQ(result, c.ok ? 0 : -1);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        if (!c.ok) {
            // A refusal must leave nothing half set: in "--record a --replay b" the first pair is
            // sound by itself, yet recordPath has to be empty afterwards.
            EXPECT_TRUE(options.recordPath.empty() && options.replayPath.empty() && !options.fast &&
                        !options.seedGiven && options.shots.empty() &&
                        options.animationPath.empty());
        }
    }
    ReplayOptions options;
    std::string error;
    const char* argv[] = {"game", "--seed", "77", "--record", "r.replay"};
    ASSERT_EQ(options.parse(5, argv, error), 0);
    EXPECT_EQ(options.seed, 77u);
    EXPECT_TRUE(options.seedGiven);
    EXPECT_EQ(options.recordPath, "r.replay");

    // Shots keep the order of the command line, not of their frames: 40 stays ahead of 7, with
    // --gif in between.
    const char* pictures[] = {"game",  "--replay", "a",         "--shot-at", "40",   "s.png",
                              "--gif", "g",        "--shot-at", "7",         "t.png"};
    ReplayOptions shots;
    ASSERT_EQ(shots.parse(11, pictures, error), 0);
    ASSERT_EQ(shots.shots.size(), 2u);
    EXPECT_EQ(shots.shots[0].frame, 40);
    EXPECT_EQ(shots.shots[0].path, "s.png");
    EXPECT_EQ(shots.shots[1].frame, 7);
    EXPECT_EQ(shots.shots[1].path, "t.png");
    EXPECT_EQ(shots.animationPath, "g");
}

// The writer never writes an interval the reader refuses.
TEST(ReplayOptionsTest, TheCheckIntervalIsOneTheReaderTakes) {
    // Both sides of the range are tried, the upper one just past the limit. The expected text has
    // 3600 written out and does not follow MAX_CHECK_EVERY, so a new limit means looking at both.
    for (const int every : {0, -1, ReplayFile::MAX_CHECK_EVERY + 1}) {
        ReplayOptions options;
        options.recordPath = "r.replay";
        options.checkEvery = every;
        std::string error;
        EXPECT_EQ(options.validate(error), -1) << every;
        EXPECT_EQ(error, "the check interval must be from 1 to 3600 frames.");
    }
}

} // namespace
} // namespace tq::test
