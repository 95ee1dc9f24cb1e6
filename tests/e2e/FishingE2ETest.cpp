#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/AssetManifest.h"
#include "tests/e2e/WindowedProgram.h"

extern char** environ;

namespace tq::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string run(const std::string& command) { return shell(command); }

// The real game in a private copy of the run directory, driven with xdotool.
// Its records go to `dataDir` (XDG_DATA_HOME), by default a folder of its own.
class Game : public WindowedProgram {
public:
    explicit Game(const std::string& leaveOut = "", const fs::path& data = "")
        : WindowedProgram("tesselink-e2e-") {
        fs::copy(TQ_RUN_DIR, dir, fs::copy_options::recursive);
        if (!leaveOut.empty()) {
            fs::remove(dir / leaveOut);
        }
        dataDir = data.empty() ? dir / "data" : data;
    }

    bool start(const std::vector<std::string>& args = {}) {
        return WindowedProgram::start(
            (dir / "fishing").string(), args,
            {{"ALSOFT_DRIVERS", "null"}, {"XDG_DATA_HOME", dataDir.string()}});
    }

    // The game's window found again (fullscreen opens it anew) and focused.
    void refind() {
        const std::string found = run("xdotool search --name '^Tesselink$' 2>/dev/null | tail -1");
        if (!found.empty()) {
            window = found;
        }
        xdo("windowfocus --sync " + window);
    }

    // "WIDTHxHEIGHT" of the game's window.
    std::string size() const {
        return run("xdotool getwindowgeometry " + window +
                   " 2>/dev/null | sed -n 's/.*Geometry: //p'");
    }

    // Mouse to the middle of a cell.
    void moveTo(int column, int row) const {
        xdo("mousemove --window " + window + " " + std::to_string(column * 13 + 6) + " " +
            std::to_string(row * 32 + 16));
    }
    void press() const { xdo("click 1"); }

    fs::path recordsFile() const { return dataDir / "tesselink" / "records.txt"; }

    fs::path dataDir;
};

int colours(const fs::path& png) {
    return std::atoi(run("identify -format %k " + png.string() + " 2>/dev/null").c_str());
}

// Pure red pixels in one row of cells: the reticle's '+'.
int redPixelsOnRow(const fs::path& png, int row) {
    return std::atoi(run("convert " + png.string() + " -crop 1024x32+0+" +
                         std::to_string(row * 32) +
                         " +repage -fill black +opaque '#FF0000' -fill white -opaque '#FF0000'"
                         " -format '%[fx:round(mean*w*h)]' info: 2>/dev/null")
                         .c_str());
}

// The cells (column, row) where a colour shows, read from a screenshot of the
// 78 x 24 grid of 13 x 32 pixel cells.
std::vector<std::pair<int, int>> cellsOf(const fs::path& png, const std::string& colour) {
    std::vector<std::pair<int, int>> cells;
    const std::string listing = run(
        "convert " + png.string() + " -crop 1014x768+0+0 +repage -fill black +opaque '" + colour +
        "' -fill white -opaque '" + colour + "' -scale '78x24!' -threshold 3% txt:- 2>/dev/null");
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        int column = 0;
        int row = 0;
        if (line.find("#FFFFFF") != std::string::npos &&
            std::sscanf(line.c_str(), "%d,%d:", &column, &row) == 2) {
            cells.emplace_back(column, row);
        }
    }
    return cells;
}

// Lit pixels of one colour in a rectangle of pixels.
int pixelsIn(const fs::path& png, const std::string& colour, int left, int top, int width,
             int height) {
    return std::atoi(run("convert " + png.string() + " -crop " + std::to_string(width) + "x" +
                         std::to_string(height) + "+" + std::to_string(left) + "+" +
                         std::to_string(top) + " +repage -fill black +opaque '" + colour +
                         "' -fill white -opaque '" + colour +
                         "' -format '%[fx:round(mean*w*h)]' info: 2>/dev/null")
                         .c_str());
}

// Lit pixels of one colour in the rows of cells from `top` to `bottom`.
int pixelsOf(const fs::path& png, const std::string& colour, int top, int bottom) {
    return pixelsIn(png, colour, 0, top * 32, 1024, (bottom - top + 1) * 32);
}

// Waits until a screenshot of the game shows what `seen` looks for.
bool shows(const Game& game, const std::string& name,
           const std::function<bool(const fs::path&)>& seen) {
    return WindowedProgram::waitUntil([&] { return seen(game.screenshot(name)); });
}

// Xvfb started without -noreset resets itself whenever its last client goes,
// and a game connecting during that reset cannot open the display. One idle
// client held for the whole run keeps the server up between games.
class DisplayHolder : public ::testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            return;
        }
        char program[] = "xprop";
        char root[] = "-root";
        char spy[] = "-spy";
        char* argv[] = {program, root, spy, nullptr};
        // xprop prints the root window's properties once it is connected.
        const fs::path output =
            fs::temp_directory_path() / ("tesselink-display-holder-" + std::to_string(getpid()));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // A server in the middle of a reset turns the client away: try again.
        for (int attempt = 0; attempt < 20 && holder < 0; ++attempt) {
            if (posix_spawnp(&holder, "xprop", &actions, nullptr, argv, environ) != 0) {
                holder = -1;
                break;
            }
            bool ended = false;
            bool connected = false;
            WindowedProgram::waitUntil([&] {
                std::error_code ignored;
                ended = waitpid(holder, nullptr, WNOHANG) == holder;
                connected = !ended && fs::file_size(output, ignored) > 0;
                return ended || connected;
            });
            if (!connected) {
                if (!ended) {
                    kill(holder, SIGTERM);
                    waitpid(holder, nullptr, 0);
                }
                holder = -1;
            }
        }
        posix_spawn_file_actions_destroy(&actions);
        std::error_code ignored;
        fs::remove(output, ignored);
    }
    void TearDown() override {
        if (holder > 0) {
            kill(holder, SIGTERM);
            waitpid(holder, nullptr, 0);
        }
    }

private:
    pid_t holder = -1;
};

const bool heldDisplay = (::testing::AddGlobalTestEnvironment(new DisplayHolder), true);

class FishingE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs a display (run under scripts/with-display)";
        }
        ASSERT_TRUE(fs::exists(fs::path(TQ_RUN_DIR) / "fishing"));
    }

    // Title, P, aim, two presses to cast, Q: the round every run must survive.
    // Each step waits for the game to show that it took the last one; the
    // screen is only judged when `checkScreen` is set.
    static void playARound(Game& game, bool checkScreen,
                           const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(game.start(args)) << "no window";
        if (checkScreen) {
            EXPECT_TRUE(shows(game, "title", [](const fs::path& png) { return colours(png) > 1; }))
                << "the title screen is blank";
        }
        game.key("p");
        EXPECT_TRUE(game.waitForLog("Made a fish!")) << "P did not start play";
        if (checkScreen) {
            EXPECT_TRUE(shows(game, "play", [](const fs::path& png) {
                return pixelsIn(png, "#FF0000", 40 * 13, 22 * 32, 13, 32) > 0;
            })) << "the reticle does not start on the shore, column 40 of row 22";
        }
        game.moveTo(30, 5);
        const bool aimed = shows(game, "aimed", [](const fs::path& png) {
            return pixelsIn(png, "#FF0000", 30 * 13, 22 * 32, 13, 32) > 0 &&
                   pixelsIn(png, "#FF0000", 40 * 13, 22 * 32, 13, 32) == 0;
        });
        if (checkScreen) {
            EXPECT_TRUE(aimed) << "the reticle does not follow the mouse along row 22";
        }
        game.press();
        // Charging: the cast bar takes the reticle's place.
        const bool charging = shows(
            game, "charging", [](const fs::path& png) { return redPixelsOnRow(png, 22) == 0; });
        if (checkScreen) {
            EXPECT_TRUE(charging) << "the first press did not start charging";
        }
        game.press();
        EXPECT_TRUE(game.waitForLog("Lure target y: "));
        game.key("q");
        ASSERT_EQ(game.waitForExit(), 0);
        EXPECT_TRUE(game.logged("Made a fish!")) << "P did not start play";
        EXPECT_TRUE(game.logged("Cast strength: "));
        EXPECT_TRUE(game.logged("Lure target y: "));
        EXPECT_NE(game.lastLogLine().find("] LogManager shutdown"), std::string::npos)
            << game.lastLogLine();
    }
};

// Reads pixels straight from the game's window, fast enough to see a bite
// within its second.
class PixelReader {
public:
    explicit PixelReader(const std::string& window)
        : display(XOpenDisplay(nullptr)), window(std::strtoul(window.c_str(), nullptr, 10)) {}
    ~PixelReader() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    PixelReader(const PixelReader&) = delete;
    PixelReader& operator=(const PixelReader&) = delete;

    std::vector<unsigned long> read(int x, int y, int width, int height) const {
        std::vector<unsigned long> pixels;
        XImage* image = display == nullptr
                            ? nullptr
                            : XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return pixels;
        }
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) {
                pixels.push_back(XGetPixel(image, i, j));
            }
        }
        XDestroyImage(image);
        return pixels;
    }

private:
    Display* display;
    Window window;
};

// The pixels around the lure's glyph: a lure cast from column c stands at
// c + 0.46 (the mouse is put in the middle of a cell), so it straddles two cells.
std::vector<unsigned long> lurePixels(const PixelReader& reader, int column, int row) {
    return reader.read(column * 13 + 4, row * 32, 17, 32);
}

// The strength the cast bar shows, read from the cell of its '>': the bar of
// ten cells is drawn on row 20, centred on a reticle in column c (at c + 0.46),
// and frame i puts the '>' in cell 2 x strength. -1 while no bar shows.
int barStrength(const PixelReader& reader, int column) {
    const int left = column * 13 + 6 - 5 * 13;
    const std::vector<unsigned long> pixels = reader.read(left, 20 * 32, 10 * 13, 32);
    if (pixels.empty()) {
        return -1;
    }
    bool lit[10] = {};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if ((pixels[i] & 0xFFFFFF) == 0xFFFF00) {
            lit[(i % (10 * 13)) / 13] = true;
        }
    }
    if (!lit[0] || !lit[9]) {
        return -1;
    }
    int last = 0;
    for (int k = 1; k <= 8; ++k) {
        last = lit[k] ? k : last;
    }
    return last / 2;
}

// Fishes until a catch lands: finds a fish in the water, casts onto its row a
// little ahead of it, watches the lure's pixels until they change (a bite, or
// a fish over it, which is a bite too unless it bit a moment ago) and presses.
// Every catch writes the records file, which tells that it landed.
bool landAFish(Game& game, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    const PixelReader reader(game.window);
    while (std::chrono::steady_clock::now() < end && !fs::exists(game.recordsFile())) {
        int column = 99;
        int row = 0;
        for (const auto& [c, r] : cellsOf(game.screenshot("water"), "#FFFFFF")) {
            if (r >= 9 && r <= 20 && c >= 1 && c <= 50 && c < column) {
                column = c;
                row = r;
            }
        }
        if (column == 99) {
            std::this_thread::sleep_for(300ms);
            continue;
        }
        // Lures land on rows 10, 13, 16 and 19 and touch fish one row either side.
        const int strength = std::clamp((22 - row + 1) / 3, 1, 4);
        const int lureColumn = column + 7;
        game.moveTo(lureColumn, 22);
        WindowedProgram::waitUntil([&] {
            for (unsigned long pixel : reader.read(lureColumn * 13, 22 * 32, 26, 32)) {
                if ((pixel & 0xFFFFFF) == 0xFF0000) {
                    return true; // the reticle is there
                }
            }
            return false;
        });
        game.press(); // charge
        // Cast as the bar shows the strength wanted, on its way up or down.
        const auto chargeEnd = std::chrono::steady_clock::now() + 2500ms;
        while (barStrength(reader, lureColumn) != strength &&
               std::chrono::steady_clock::now() < chargeEnd) {
            std::this_thread::sleep_for(5ms);
        }
        game.press(); // cast
        // The lure flies as a blue '|' and shows red once it lands.
        int lureRow = -1;
        const auto landBy = std::chrono::steady_clock::now() + 1500ms;
        while (lureRow < 0 && std::chrono::steady_clock::now() < landBy) {
            std::this_thread::sleep_for(10ms);
            for (int r : {10, 13, 16, 19}) {
                for (unsigned long pixel : lurePixels(reader, lureColumn, r)) {
                    lureRow = (pixel & 0xFFFFFF) == 0xFF0000 ? r : lureRow;
                }
            }
        }
        if (lureRow < 0) {
            game.press(); // strength 0 lands on the shore row: reel it in
            continue;
        }
        const std::vector<unsigned long> resting = lurePixels(reader, lureColumn, lureRow);
        bool pressed = false;
        const auto watchEnd = std::chrono::steady_clock::now() + 6s;
        while (!pressed && std::chrono::steady_clock::now() < watchEnd) {
            std::this_thread::sleep_for(15ms);
            if (lurePixels(reader, lureColumn, lureRow) != resting) {
                game.press();
                pressed = true;
            }
        }
        if (!pressed) {
            game.press(); // reel the empty lure in
        }
        // Landed, or reeled in: either way the lure leaves its cell.
        WindowedProgram::waitUntil([&] {
            if (fs::exists(game.recordsFile())) {
                return true;
            }
            for (unsigned long pixel : lurePixels(reader, lureColumn, lureRow)) {
                if ((pixel & 0xFFFFFF) == 0xFF0000) {
                    return false;
                }
            }
            return true;
        });
    }
    return fs::exists(game.recordsFile());
}

TEST_F(FishingE2ETest, TitlePlayCastAndQuit) {
    Game game;
    playARound(game, true);
}

// The same round with the window's frames composed on the CPU: the X
// server's own pixels show it, and nothing fell back to drawing quads.
TEST_F(FishingE2ETest, TitlePlayCastAndQuitComposed) {
    Game game;
    playARound(game, true, {"--composed"});
    EXPECT_FALSE(game.logged("Cannot present composed frames")) << game.log();
    EXPECT_FALSE(game.logged("Cannot put composed frames")) << game.log();
}

TEST_F(FishingE2ETest, QOnTheTitleScreenQuits) {
    Game game;
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(shows(game, "title", [](const fs::path& png) { return colours(png) > 1; }));
    game.key("q");
    EXPECT_EQ(game.waitForExit(), 0);
    EXPECT_FALSE(game.logged("Made a fish!"));
    EXPECT_NE(game.lastLogLine().find("] LogManager shutdown"), std::string::npos);
}

// The flags make the window larger; F11 goes fullscreen and back while
// playing, and the game goes on.
TEST_F(FishingE2ETest, ScaleTwoThenF11FullscreenAndBack) {
    int screenWidth = 0;
    int screenHeight = 0;
    std::istringstream(run("xdotool getdisplaygeometry")) >> screenWidth >> screenHeight;
    if (screenWidth < 2048 || screenHeight < 1536) {
        GTEST_SKIP() << "the screen cannot hold a window at scale 2";
    }
    Game game;
    ASSERT_TRUE(game.start({"--scale", "2"}));
    EXPECT_TRUE(WindowedProgram::waitUntil([&] { return game.size() == "2048x1536"; }))
        << game.size();
    game.key("p");
    EXPECT_TRUE(game.waitForLog("Made a fish!"));
    const std::string desktop = run("xdotool getdisplaygeometry | tr ' ' x");
    // Fullscreen opens the window anew: wait for the one of the new size, and
    // for the game to have taken the switch.
    const auto toggleTo = [&](const std::string& expected, const std::string& logLine) {
        game.refind();
        game.xdo("key F11");
        WindowedProgram::waitUntil([&] {
            game.refind();
            return game.size() == expected;
        });
        EXPECT_TRUE(game.waitForLog(logLine));
    };
    toggleTo(desktop, "DisplayManager: Fullscreen on.");
    EXPECT_EQ(game.size(), desktop);
    toggleTo("2048x1536", "DisplayManager: Fullscreen off.");
    EXPECT_EQ(game.size(), "2048x1536");
    // Still playing: the pointer over column 30 moves the reticle there (the
    // cells are 26 x 64 pixels at scale 2).
    game.xdo("mousemove --window " + game.window + " " + std::to_string(30 * 26 + 13) + " " +
             std::to_string(5 * 64 + 32));
    EXPECT_TRUE(shows(game, "scaled", [](const fs::path& png) {
        return pixelsIn(png, "#FF0000", 29 * 26, 22 * 64, 4 * 26, 64) > 0;
    })) << "the reticle is not under the pointer";
    EXPECT_GT(colours(game.screenshot("scaled")), 1);
    game.key("q");
    ASSERT_EQ(game.waitForExit(), 0);
    EXPECT_TRUE(game.logged("Made a fish!"));
    EXPECT_TRUE(game.logged("DisplayManager: Fullscreen on."));
    EXPECT_TRUE(game.logged("DisplayManager: Fullscreen off."));
}

TEST_F(FishingE2ETest, BadFlagsAreRefusedWithAMessage) {
    for (const char* bad : {"--scale 0", "--scale abc", "--scale 100000", "--sale 2"}) {
        SCOPED_TRACE(bad);
        const std::string out = run("cd " + std::string(TQ_RUN_DIR) + " && ./fishing " +
                                    std::string(bad) + " 2>&1; echo status $?");
        EXPECT_NE(out.find("usage: "), std::string::npos) << out;
        EXPECT_NE(out.find("status 2"), std::string::npos) << out;
    }
}

TEST_F(FishingE2ETest, HelpPrintsTheUsageAndExitsZero) {
    for (const char* asked : {"--help", "-h", "--scale 2 --help"}) {
        SCOPED_TRACE(asked);
        const std::string out = run("cd " + std::string(TQ_RUN_DIR) + " && ./fishing " +
                                    std::string(asked) + " 2>/dev/null; echo status $?");
        EXPECT_EQ(out.rfind("usage: ./fishing ", 0), 0u) << out;
        EXPECT_NE(out.find("--fullscreen"), std::string::npos) << out;
        EXPECT_NE(out.find("status 0"), std::string::npos) << out;
    }
}

// A catch is kept in the records under XDG_DATA_HOME; the next run names the
// best catch on the title, under the instructions (yellow on the bottom row).
TEST_F(FishingE2ETest, CatchIsRecordedAndTheNextTitleShowsIt) {
    // Shared by the two runs, removed however the test ends.
    struct Folder {
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
        fs::path path;
    } shared{fs::temp_directory_path() / ("tesselink-e2e-data-" + std::to_string(getpid()))};
    const fs::path& data = shared.path;
    {
        Game game("", data);
        ASSERT_TRUE(game.start());
        ASSERT_TRUE(shows(game, "title", [](const fs::path& png) { return colours(png) > 1; }));
        EXPECT_EQ(pixelsOf(game.screenshot("title"), "#FFFF00", 23, 23), 0)
            << "no best catch before the first";
        game.key("p");
        EXPECT_TRUE(game.waitForLog("Made a fish!"));
        EXPECT_TRUE(shows(game, "play", [](const fs::path& png) {
            return pixelsOf(png, "#FFFF00", 0, 0) > 0;
        })) << "the head-up line in the top row";
        const bool landed = landAFish(game, 75s);
        if (landed) {
            EXPECT_TRUE(game.waitForLog("] Caught a"));
        }
        game.key("q");
        ASSERT_EQ(game.waitForExit(), 0);
        ASSERT_TRUE(landed) << "no fish landed in 75 s";

        const std::string records = readAll(game.recordsFile());
        std::istringstream log(game.log());
        int caught = 0;
        for (std::string line; std::getline(log, line);) {
            // "[step] Caught a Guppy (Common) of length 7 inches!"
            const std::size_t at = line.find("] Caught a");
            if (at == std::string::npos) {
                continue;
            }
            const std::size_t name = line.find(' ', at + 10) + 1;
            const std::string species = line.substr(name, line.find(" (", name) - name);
            ++caught;
            EXPECT_NE(records.find(" " + species + "\n"), std::string::npos)
                << species << " is not in the records:\n"
                << records;
        }
        EXPECT_GE(caught, 1);
        EXPECT_NE(records.find("total " + std::to_string(caught) + "\n"), std::string::npos)
            << records;
    }
    {
        Game again("", data);
        ASSERT_TRUE(again.start());
        EXPECT_TRUE(shows(again, "title", [](const fs::path& png) {
            return pixelsOf(png, "#FFFF00", 23, 23) > 0;
        })) << "the best catch is not on the title";
        again.key("q");
        EXPECT_EQ(again.waitForExit(), 0);
        EXPECT_FALSE(again.logged("moved aside"));
    }
}

// Every asset and the font left out in turn: the game starts, plays and quits.
class MissingAssetE2ETest : public FishingE2ETest, public ::testing::WithParamInterface<int> {};

TEST_P(MissingAssetE2ETest, StillPlaysAndQuitsCleanly) {
    const std::string file =
        GetParam() < ASSET_COUNT ? ASSET_MANIFEST[GetParam()].file : "tq-font.ttf";
    SCOPED_TRACE(file);
    Game game(file);
    playARound(game, false);
    if (GetParam() < ASSET_COUNT) {
        EXPECT_TRUE(game.logged(file)) << "the missing file is not logged";
    } else {
        // The built-in font, the same glyphs, stands in without a word.
        EXPECT_FALSE(game.logged("font")) << game.log();
    }
}

INSTANTIATE_TEST_SUITE_P(EachFile, MissingAssetE2ETest, ::testing::Range(0, ASSET_COUNT + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = info.param < ASSET_COUNT
                                                    ? ASSET_MANIFEST[info.param].label
                                                    : "font";
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

} // namespace
} // namespace tq::test
