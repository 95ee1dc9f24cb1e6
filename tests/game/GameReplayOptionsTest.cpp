#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/DisplayManager.h"
#include "game/GameOptions.h"

namespace tq::test {
namespace {

// The engine's replay flags mixed with the game's own.
TEST(GameReplayOptionsTest, ReplayFlagsGoToTheEngineAmongTheGamesOwn) {
    struct Case {
        std::vector<const char*> args;
        int result;
        std::string record;
        std::string replay;
        bool fast;
        int scale;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--record", "r.replay", "--scale", "2"}, 0, "r.replay", "", false, 2, ""},
        {{"--terminal", "--replay", "r.replay"}, 0, "", "r.replay", false, 1, ""},
        {{"--replay", "r.replay", "--fast"}, 0, "", "r.replay", true, 1, ""},
        {{"--seed", "9", "--fit"}, 0, "", "", false, SCALE_FIT, ""},
        {{"--scale", "2", "--replay"}, -1, "", "", false, 1, "--replay needs a file name."},
        {{"--fast", "--scale", "2"},
         -1,
         "",
         "",
         false,
         1,
         "--fast plays a replay: it needs --replay FILE."},
        {{"--seed", "x"},
         -1,
         "",
         "",
         false,
         1,
         "--seed takes a whole number from 0 to 4294967295, not 'x'."},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"fishing"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.front());
        GameOptions options;
        std::string error;
        EXPECT_EQ(options.parse(static_cast<int>(argv.size()), argv.data(), error), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(options.replay.recordPath, c.record);
        EXPECT_EQ(options.replay.replayPath, c.replay);
        EXPECT_EQ(options.replay.fast, c.fast);
        EXPECT_EQ(options.scale, c.scale);
    }
}

} // namespace
} // namespace tq::test
