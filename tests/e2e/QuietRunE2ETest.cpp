#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/WindowedProgram.h"

// Set by the build when the examples are built.
#ifndef TQ_HELLO_BIN
#define TQ_HELLO_BIN ""
#endif
#ifndef TQ_CATCHER_BIN
#define TQ_CATCHER_BIN ""
#endif
#ifndef TQ_DUNGEON_BIN
#define TQ_DUNGEON_BIN ""
#endif

namespace tq::test {
namespace {

namespace fs = std::filesystem;

// Each program run as a player runs it, on whatever sound this machine has
// (the test machines have no sound card, which the sound libraries complain
// about), and ended with its quit key: nothing reaches standard error, and
// the log says nothing about fonts (the examples run with the built-in one).
TEST(QuietRunE2ETest, ANormalRunWritesNothingToStandardErrorAndNoFontLine) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs a display (run under scripts/with-display)";
    }
    struct Case {
        const char* name;
        std::string program; // "" for the game in a copy of the run folder
        const char* title;
        const char* quitKey;
    };
    const std::vector<Case> cases = {
        {"fishing", "", "Tesselink", "q"},
        {"hello", TQ_HELLO_BIN, "Tesselink", "q"},
        {"catcher", TQ_CATCHER_BIN, "Tesselink", "q"},
        {"dungeon", TQ_DUNGEON_BIN, "The Dungeon", "Escape"},
    };
    // The sound libraries' own settings are left as a player's machine has them.
    const std::map<std::string, std::optional<std::string>> environment = {
        {"ALSOFT_DRIVERS", std::nullopt},
        {"ALSOFT_LOGLEVEL", std::nullopt},
        {"ALSOFT_LOGFILE", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowedProgram game("tesselink-quiet-");
        std::string program = c.program;
        if (program.empty()) {
            fs::copy(TQ_RUN_DIR, game.dir, fs::copy_options::recursive);
            program = (game.dir / "fishing").string();
        } else if (!fs::exists(program)) {
            continue; // the examples are not built
        }
        game.title = c.title;
        auto env = environment;
        env["XDG_DATA_HOME"] = (game.dir / "data").string();
        ASSERT_TRUE(game.start(program, {}, env)) << game.errors();
        ASSERT_TRUE(game.waitForLog("GameManager started")) << game.log();
        game.key(c.quitKey);
        ASSERT_EQ(game.waitForExit(), 0) << game.log();
        EXPECT_EQ(game.errors(), "");
        const std::string log = game.log();
        EXPECT_EQ(log.find("font"), std::string::npos) << log;
        EXPECT_NE(game.lastLogLine().find("] LogManager shutdown"), std::string::npos);
    }
}

} // namespace
} // namespace tq::test
