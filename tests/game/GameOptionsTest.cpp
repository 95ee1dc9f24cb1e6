#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/DisplayManager.h"
#include "game/GameOptions.h"

namespace tq::test {
namespace {

TEST(GameOptionsTest, FlagsAndScalesAreReadOrRefusedWithAMessage) {
    struct Case {
        std::vector<const char*> args;
        int result;
        bool terminal;
        int scale;
        bool fullscreen;
        std::string error;
    };
    const Case cases[] = {
        {{}, 0, false, 1, false, ""},
        {{"--scale", "2"}, 0, false, 2, false, ""},
        {{"--scale", "8", "--fullscreen"}, 0, false, 8, true, ""},
        {{"--fit"}, 0, false, SCALE_FIT, false, ""},
        {{"--terminal"}, 0, true, 1, false, ""},
        {{"--scale", "0"},
         -1,
         false,
         1,
         false,
         "--scale takes a whole number from 1 to 8, not '0'."},
        {{"--scale", "9"},
         -1,
         false,
         1,
         false,
         "--scale takes a whole number from 1 to 8, not '9'."},
        {{"--scale", "abc"},
         -1,
         false,
         1,
         false,
         "--scale takes a whole number from 1 to 8, not 'abc'."},
        {{"--scale", "-2"},
         -1,
         false,
         1,
         false,
         "--scale takes a whole number from 1 to 8, not '-2'."},
        {{"--scale", "2x"},
         -1,
         false,
         1,
         false,
         "--scale takes a whole number from 1 to 8, not '2x'."},
        {{"--scale", "99999999999999999999"},
         -1,
         false,
         1,
         false,
         "--scale takes a whole number from 1 to 8, not '99999999999999999999'."},
        {{"--scale", ""}, -1, false, 1, false, "--scale takes a whole number from 1 to 8, not ''."},
        {{"--scale"}, -1, false, 1, false, "--scale needs a number from 1 to 8."},
        {{"--fullscreen", "--bogus"}, -1, false, 1, false, "unknown option '--bogus'."},
    };
    for (const Case& k : cases) {
        std::vector<const char*> argv{"fishing"};
        argv.insert(argv.end(), k.args.begin(), k.args.end());
        std::string trace;
        for (const char* a : argv) {
            trace += std::string(a) + " ";
        }
        SCOPED_TRACE(trace);
        GameOptions options;
        std::string error;
        EXPECT_EQ(options.parse(static_cast<int>(argv.size()), argv.data(), error), k.result);
        EXPECT_EQ(error, k.error);
        EXPECT_EQ(options.terminal, k.terminal);
        EXPECT_EQ(options.scale, k.scale);
        EXPECT_EQ(options.fullscreen, k.fullscreen);
        EXPECT_FALSE(options.composed);
    }
    GameOptions composed;
    std::string error;
    const char* asked[] = {"fishing", "--composed", "--scale", "2"};
    ASSERT_EQ(composed.parse(4, asked, error), 0) << error;
    EXPECT_TRUE(composed.composed);
    EXPECT_EQ(composed.scale, 2);
}

} // namespace
} // namespace tq::test

namespace tq::test {
namespace {

TEST(GameOptionsHelpTest, HelpOrHAsksForTheUsageWhateverElseIsGiven) {
    const std::vector<std::vector<const char*>> cases = {
        {"fishing", "--help"},
        {"fishing", "-h"},
        {"fishing", "--scale", "2", "-h"},
        {"fishing", "--help", "--bogus"},
    };
    for (const std::vector<const char*>& args : cases) {
        GameOptions options;
        std::string error;
        EXPECT_EQ(options.parse(static_cast<int>(args.size()), args.data(), error), 0)
            << args.back() << ": " << error;
        EXPECT_TRUE(options.help) << args.back();
    }
    GameOptions plain;
    std::string error;
    const char* none[] = {"fishing", "--terminal"};
    ASSERT_EQ(plain.parse(2, none, error), 0);
    EXPECT_FALSE(plain.help);
    const std::string usage = GameOptions::usage("fishing");
    EXPECT_EQ(usage.rfind("usage: fishing ", 0), 0u) << usage;
    for (const char* flag :
         {"--terminal", "--scale", "--fit", "--fullscreen", "--composed", "--help"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
}

} // namespace
} // namespace tq::test
