#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

// Set by the build when the examples are built.
#ifndef TQ_CATCHER_BIN
#define TQ_CATCHER_BIN ""
#endif

namespace tq::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out += buffer;
    }
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
        out.pop_back();
    }
    return out;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gem Catcher as a player starts it: the program where the build put it,
// run from an empty folder of its own, so the font is the built-in one and
// the assets are the ones staged beside the program.
class Catcher {
public:
    Catcher() {
        std::random_device seed;
        dir = fs::temp_directory_path() / ("tesselink-catcher-" + std::to_string(seed()));
        fs::create_directories(dir);
    }
    ~Catcher() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    bool start(bool nullAudio) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const std::string errors = (dir / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        char* argv[] = {const_cast<char*>(TQ_CATCHER_BIN), nullptr};
        const fs::path previous = fs::current_path();
        fs::current_path(dir);
        const std::string audio =
            std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "";
        if (nullAudio) {
            setenv("ALSOFT_DRIVERS", "null", 1);
        } else {
            unsetenv("ALSOFT_DRIVERS");
        }
        const int spawned = posix_spawn(&pid, TQ_CATCHER_BIN, &actions, nullptr, argv, environ);
        setenv("ALSOFT_DRIVERS", audio.c_str(), 1);
        fs::current_path(previous);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid = -1;
            return false;
        }
        for (int i = 0; i < 100 && window.empty(); ++i) {
            window = shell("xdotool search --name '^Tesselink$' 2>/dev/null | tail -1");
            if (window.empty()) {
                std::this_thread::sleep_for(50ms);
            }
        }
        if (window.empty()) {
            return false;
        }
        xdo("windowfocus --sync " + window);
        return true;
    }

    void xdo(const std::string& args) const {
        std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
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

    int waitForExit(std::chrono::milliseconds limit = 3000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

    std::string log() const { return slurp(dir / "tesselink.log"); }
    std::string errors() const { return slurp(dir / "stderr.txt"); }
    std::string lastLogLine() const {
        std::istringstream in(log());
        std::string line;
        std::string last;
        while (std::getline(in, line)) {
            last = line;
        }
        return last;
    }

    fs::path dir;
    pid_t pid = -1;
    std::string window;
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
    std::this_thread::sleep_for(400ms);
    const int before = game.shipLeft("before");
    ASSERT_GE(before, 0) << "no ship on the bottom rows";
    game.xdo("keydown --window " + game.window + " Right");
    std::this_thread::sleep_for(300ms);
    game.xdo("keyup --window " + game.window + " Right");
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(game.shipLeft("after"), before) << "holding Right did not move the ship";
    game.xdo("key --window " + game.window + " q");
    ASSERT_EQ(game.waitForExit(), 0);

    const std::string log = game.log();
    const std::string folder = fs::path(TQ_CATCHER_BIN).parent_path().string();
    EXPECT_NE(log.find("DisplayManager: Unable to open font file 'tq-font.ttf', using the "
                       "built-in font."),
              std::string::npos);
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
        std::this_thread::sleep_for(300ms);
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
