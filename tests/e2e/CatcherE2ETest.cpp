#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "tests/e2e/WindowedProgram.h"

// Set by the build when the examples are built.
#ifndef TQ_CATCHER_BIN
#define TQ_CATCHER_BIN ""
#endif

namespace tq::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gem Catcher as a player starts it: the program where the build put it,
// run from an empty folder of its own, so the font is the built-in one and
// the assets are the ones staged beside the program.
class Catcher : public WindowedProgram {
public:
    Catcher() : WindowedProgram("tesselink-catcher-") {}

    bool start(bool nullAudio) {
        std::optional<std::string> audio;
        if (nullAudio) {
            audio = "null";
        }
        return WindowedProgram::start(TQ_CATCHER_BIN, {}, {{"ALSOFT_DRIVERS", audio}});
    }

    // Left edge, in pixels, of the cyan ship on the bottom rows; -1 if none.
    int shipLeft(const std::string& name) const {
        const fs::path png = dir / (name + ".png");
        shell("import -window " + window + " " + png.string() + " 2>/dev/null");
        const std::string box =
            shell("convert " + png.string() +
                  " -crop 1024x96+0+640 +repage -fill black +opaque '#00FFFF' -format '%@' info:"
                  " 2>/dev/null");
        const std::size_t plus = box.find('+');
        const std::size_t x = plus == std::string::npos ? 0 : std::atoi(box.c_str() + plus + 1);
        return box.empty() || box.rfind("0x0", 0) == 0 ? -1 : static_cast<int>(x);
    }
};

class CatcherE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs a display (run under scripts/with-display)";
        }
        if (std::string(TQ_CATCHER_BIN).empty()) {
            GTEST_SKIP() << "the examples are not built";
        }
        ASSERT_TRUE(fs::exists(TQ_CATCHER_BIN));
    }
};

TEST_F(CatcherE2ETest, HeldArrowMovesTheShipAndQQuitsFromAnyFolder) {
    Catcher game;
    ASSERT_TRUE(game.start(true)) << game.errors();
    int before = -1;
    WindowedProgram::waitUntil([&] { return (before = game.shipLeft("before")) >= 0; });
    ASSERT_GE(before, 0) << "no ship on the bottom rows";
    game.xdo("keydown --window " + game.window + " Right");
    // Held until the ship has moved.
    const bool moved = WindowedProgram::waitUntil([&] { return game.shipLeft("after") > before; });
    game.xdo("keyup --window " + game.window + " Right");
    EXPECT_TRUE(moved) << "holding Right did not move the ship";
    game.xdo("key --window " + game.window + " q");
    ASSERT_EQ(game.waitForExit(), 0);

    const std::string log = game.log();
    const std::string folder = fs::path(TQ_CATCHER_BIN).parent_path().string();
    // The built-in font is the default, and says nothing.
    EXPECT_EQ(log.find("font"), std::string::npos);
    EXPECT_NE(log.find("Loading 'ship' from file '" + folder + "/sprites/ship.txt'"),
              std::string::npos);
    EXPECT_NE(log.find("Sound: Loaded '" + folder + "/sounds/gem.wav'"), std::string::npos);
    EXPECT_NE(game.lastLogLine().find("] LogManager shutdown"), std::string::npos);
}

// Ctrl-C and kill end the game through its shut-down; SFML's complaints
// about a missing sound card go to the log, not to the terminal.
TEST_F(CatcherE2ETest, SignalsEndTheGameCleanly) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        Catcher game;
        ASSERT_TRUE(game.start(false)) << game.errors();
        // The window opens before the start-up catches the signals.
        ASSERT_TRUE(game.waitForLog("GameManager started")) << game.log();
        kill(game.pid, signal);
        EXPECT_EQ(game.waitForExit(), 0);
        EXPECT_NE(game.log().find("GameManager: Stopping on signal " + std::to_string(signal)),
                  std::string::npos);
        EXPECT_NE(game.lastLogLine().find("] LogManager shutdown"), std::string::npos);
        EXPECT_EQ(game.errors().find("OpenAL"), std::string::npos) << game.errors();
    }
}

} // namespace
} // namespace tq::test
