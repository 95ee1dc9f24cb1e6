#include "engine/testing/GameTest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/core/Random.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/AudioChoice.h"
#include "engine/platform/NullAudioBackend.h"
#include "engine/platform/pixels/PngFile.h"
#include "engine/types/Box.h"
#include "engine/types/Utf8.h"
#include "engine/world/WorldManager.h"

namespace tq {

namespace {

using platform::NullBackend;

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Side by side with a gap: the expected, the actual, and the actual faded
// to a third with every differing pixel red (pixels only one side has
// count as differing) and a red frame around them all.
platform::PixelImage differenceOf(const platform::PixelImage& expected,
                                  const platform::PixelImage& actual, int tolerance) {
    constexpr int GAP = 8;
    const int width = std::max(expected.getWidth(), actual.getWidth());
    const int height = std::max(expected.getHeight(), actual.getHeight());
    platform::PixelImage out;
    out.reset(3 * width + 2 * GAP, height);
    auto put = [&](int x, int y, const std::uint8_t* p) {
        std::copy(p, p + 4, &out.bytes()[(static_cast<std::size_t>(y) * out.getWidth() + x) * 4]);
    };
    auto at = [](const platform::PixelImage& image, int x, int y) -> const std::uint8_t* {
        return x < image.getWidth() && y < image.getHeight()
                   ? &image.bytes()[(static_cast<std::size_t>(y) * image.getWidth() + x) * 4]
                   : nullptr;
    };
    const std::uint8_t red[4] = {255, 0, 0, 255};
    constexpr int MARGIN = 12;
    int left = width;
    int right = -1;
    int top = height;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* e = at(expected, x, y);
            const std::uint8_t* a = at(actual, x, y);
            if (e != nullptr) {
                put(x, y, e);
            }
            if (a != nullptr) {
                put(width + GAP + x, y, a);
            }
            bool same = e != nullptr && a != nullptr;
            for (int k = 0; same && k < 4; ++k) {
                same = std::abs(int(e[k]) - int(a[k])) <= tolerance;
            }
            if (same) {
                const std::uint8_t faded[4] = {static_cast<std::uint8_t>(a[0] / 3),
                                               static_cast<std::uint8_t>(a[1] / 3),
                                               static_cast<std::uint8_t>(a[2] / 3), 255};
                put(2 * (width + GAP) + x, y, faded);
            } else {
                put(2 * (width + GAP) + x, y, red);
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // A frame around what differs, so that one pixel can be found at a glance.
    if (left <= right) {
        left = std::max(left - MARGIN, 0);
        top = std::max(top - MARGIN, 0);
        right = std::min(right + MARGIN, width - 1);
        bottom = std::min(bottom + MARGIN, height - 1);
        for (int x = left; x <= right; ++x) {
            put(2 * (width + GAP) + x, top, red);
            put(2 * (width + GAP) + x, bottom, red);
        }
        for (int y = top; y <= bottom; ++y) {
            put(2 * (width + GAP) + left, y, red);
            put(2 * (width + GAP) + right, y, red);
        }
    }
    return out;
}

} // namespace

GameTest::GameTest(int gridColumns, int gridRows) : columns(gridColumns), rows(gridRows) {}

void GameTest::enterWorkFolder() {
    previousDir = std::filesystem::current_path();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tesselink-game-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a working folder";
    folder = pattern;
    std::filesystem::current_path(folder);
    savedEnvironment.clear();
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
        const char* value = std::getenv(name);
        savedEnvironment.emplace_back(name, value == nullptr ? std::nullopt
                                                             : std::optional<std::string>(value));
    }
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
}

void GameTest::leaveWorkFolder() {
    for (const auto& [name, value] : savedEnvironment) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    savedEnvironment.clear();
    if (!previousDir.empty()) {
        std::filesystem::current_path(previousDir);
    }
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

void GameTest::stopEngine() {
    GameManager& game = GameManager::getInstance();
    game.shutDown();
    game.setGameOver(false);
}

void GameTest::SetUp() {
    enterWorkFolder();
    if (HasFatalFailure()) {
        return;
    }

    // The same numbers in every test, whatever ran before it.
    Random::engine().setSeed(TEST_SEED);
    std::srand(static_cast<unsigned>(TEST_SEED));

    auto backend = std::make_unique<NullBackend>(columns, rows);
    display = backend.get();
    ASSERT_EQ(DisplayManager::getInstance().setBackend(std::move(backend)), 0)
        << "the engine is still running from an earlier test";
    platform::setAudioBackend(std::make_unique<platform::NullAudioBackend>());
    GameManager& game = GameManager::getInstance();
    game.setGameOver(false);
    game.startUp();
    // Every line reaches the file at once, so a test reads the log any time.
    LogManager::getInstance().setFlush(true);
    game.setGameOver(false);
    const Box grid(Vector(0, 0), static_cast<float>(columns), static_cast<float>(rows));
    WorldManager::getInstance().setBoundary(grid);
    WorldManager::getInstance().setView(grid);
}

void GameTest::TearDown() {
    stopEngine();
    display = nullptr;
    DisplayManager::getInstance().setBackend(nullptr);
    platform::setAudioBackend(nullptr);
    if (HasFailure()) {
        // The end of the log, to see what the game was doing.
        const std::vector<std::string> lines = logLines();
        const std::size_t from = lines.size() > 30 ? lines.size() - 30 : 0;
        std::ostringstream tail;
        for (std::size_t i = from; i < lines.size(); ++i) {
            tail << "  " << lines[i] << '\n';
        }
        std::printf("The log's last lines:\n%s", tail.str().c_str());
    }
    leaveWorkFolder();
}

void GameTest::pressKey(KeyboardKey key) { queueInput(NullBackend::keyPressed(key)); }

void GameTest::releaseKey(KeyboardKey key) { queueInput(NullBackend::keyReleased(key)); }

void GameTest::tapKey(KeyboardKey key) {
    pressKey(key);
    releaseKey(key);
}

int GameTest::typeKeys(const std::string& text) {
    for (char c : text) {
        if (keyForCharacter(c) == KeyboardKey::UNDEFINED) {
            return -1;
        }
    }
    for (char c : text) {
        tapKey(keyForCharacter(c));
    }
    return 0;
}

int GameTest::typeText(const std::string& utf8) {
    std::vector<char32_t> characters;
    if (!decodeUtf8(utf8, characters)) {
        return -1;
    }
    for (const char32_t c : characters) {
        const KeyboardKey key =
            c < 0x80 ? keyForCharacter(static_cast<char>(c)) : KeyboardKey::UNDEFINED;
        if (key != KeyboardKey::UNDEFINED) {
            queueInput(NullBackend::keyPressed(key));
        }
        if (isTypedCharacter(c)) {
            queueInput(NullBackend::textEntered(c));
        }
        if (key != KeyboardKey::UNDEFINED) {
            queueInput(NullBackend::keyReleased(key));
        }
    }
    return 0;
}

void GameTest::moveMouse(Vector cell) { queueInput(NullBackend::mouseMoved(cell)); }

void GameTest::clickAt(Vector cell, MouseButton button) {
    queueInput(NullBackend::mouseMoved(cell));
    queueInput(NullBackend::mousePressed(cell, button));
}

void GameTest::queueInput(const platform::InputEvent& event) { screen().queueInput(event); }

void GameTest::queueInputAfter(long long frames, const platform::InputEvent& event) {
    screen().queueInputAt(screen().getPresentCount() + (frames < 0 ? 0 : frames), event);
}

int GameTest::runFrames(int count) {
    GameManager& game = GameManager::getInstance();
    int run = 0;
    while (run < count && !game.getGameOver()) {
        game.runFrame();
        ++run;
    }
    return run;
}

platform::NullBackend& GameTest::screen() const {
    if (display == nullptr) {
        // Only before SetUp or after TearDown: a fault in the test itself.
        std::fprintf(stderr, "GameTest: the screen is used outside a test\n");
        std::abort();
    }
    return *display;
}

char32_t GameTest::charAt(int column, int row) const {
    return screen().getShownCell(column, row).ch;
}

Color GameTest::colorAt(int column, int row) const {
    return screen().getShownCell(column, row).color;
}

Rgb GameTest::foregroundAt(int column, int row) const {
    return screen().getShownCell(column, row).foreground;
}

Rgb GameTest::backgroundAt(int column, int row) const {
    return screen().getShownCell(column, row).background;
}

std::string GameTest::rowText(int row) const { return screen().getShownRow(row); }

std::string GameTest::screenText() const { return screen().getShownText(); }

platform::PixelImage GameTest::screenPixels() const {
    platform::PixelImage image;
    if (DisplayManager::getInstance().captureScreen(image) != 0) {
        ADD_FAILURE() << "no frame has been shown to take pixels from";
        return platform::PixelImage();
    }
    return image;
}

platform::PixelImage GameTest::screenPixels(int column, int row, int columnCount,
                                            int rowCount) const {
    const platform::PixelImage whole = screenPixels();
    const DisplayManager& display = DisplayManager::getInstance();
    const int cw = whole.getWidth() > 0 ? display.cellWidth() : 0;
    const int ch = whole.getHeight() > 0 ? display.cellHeight() : 0;
    const int left = std::clamp(column * cw, 0, whole.getWidth());
    const int top = std::clamp(row * ch, 0, whole.getHeight());
    const int right = std::clamp((column + std::max(columnCount, 0)) * cw, left, whole.getWidth());
    const int bottom = std::clamp((row + std::max(rowCount, 0)) * ch, top, whole.getHeight());
    platform::PixelImage part;
    part.reset(right - left, bottom - top);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            std::copy(whole.at(x, y), whole.at(x, y) + 4, part.at(x - left, y - top));
        }
    }
    return part;
}

::testing::AssertionResult GameTest::screenMatches(const std::string& png, int tolerance) const {
    return picturesMatch(screenPixels(), png, tolerance);
}

void GameTest::expectScreenMatches(const std::string& png, int tolerance) const {
    EXPECT_TRUE(screenMatches(png, tolerance));
}

::testing::AssertionResult GameTest::picturesMatch(const platform::PixelImage& actual,
                                                   const std::string& png, int tolerance) const {
    const std::filesystem::path base =
        previousDir.empty() ? std::filesystem::current_path() : previousDir;
    const std::filesystem::path expectedPath =
        std::filesystem::path(png).is_absolute() ? std::filesystem::path(png) : base / png;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test != nullptr
                                 ? std::string(test->test_suite_name()) + "." + test->name()
                                 : std::string("screen");
    platform::PixelImage expected;
    if (platform::PngFile::read(expectedPath.string(), expected) != 0) {
        const std::filesystem::path actualPath = base / (name + "-actual.png");
        platform::PngFile::write(actualPath.string(), actual);
        return ::testing::AssertionFailure() << "cannot read the expected picture " << expectedPath
                                             << "; the actual one is " << actualPath;
    }
    long long differing = 0;
    if (expected.getWidth() == actual.getWidth() && expected.getHeight() == actual.getHeight()) {
        for (std::size_t i = 0; i < actual.bytes().size(); i += 4) {
            for (std::size_t k = 0; k < 4; ++k) {
                if (std::abs(int(expected.bytes()[i + k]) - int(actual.bytes()[i + k])) >
                    tolerance) {
                    ++differing;
                    break;
                }
            }
        }
        if (differing == 0) {
            return ::testing::AssertionSuccess();
        }
    }
    const std::filesystem::path diffPath = base / (name + "-diff.png");
    platform::PngFile::write(diffPath.string(), differenceOf(expected, actual, tolerance));
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (differing == 0) {
        failure << "the screen is " << actual.getWidth() << " x " << actual.getHeight() << ", "
                << expectedPath << " is " << expected.getWidth() << " x " << expected.getHeight();
    } else {
        failure << differing << " pixels differ from " << expectedPath << " by more than "
                << tolerance;
    }
    return failure << "; expected, actual and difference: " << diffPath;
}

bool GameTest::screenShows(const std::string& text) const {
    for (int row = 0; row < screen().getRows(); ++row) {
        if (screen().getShownRow(row).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> GameTest::logLines() const {
    std::vector<std::string> lines;
    std::istringstream in(readWhole(folder / "tesselink.log"));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> GameTest::logMessages() const {
    std::vector<std::string> messages;
    for (const std::string& line : logLines()) {
        const std::size_t end = line.find("] ");
        messages.push_back(end == std::string::npos ? line : line.substr(end + 2));
    }
    return messages;
}

std::vector<std::filesystem::path> GameTest::savedScreenshots() const {
    const std::string saved = "DisplayManager: Screenshot saved to '";
    const std::string end = "'.";
    std::vector<std::filesystem::path> files;
    for (const std::string& m : logMessages()) {
        if (m.rfind(saved, 0) == 0 && m.size() >= saved.size() + end.size() &&
            m.compare(m.size() - end.size(), end.size(), end) == 0) {
            files.push_back(folder / m.substr(saved.size(), m.size() - saved.size() - end.size()));
        }
    }
    return files;
}

int GameTest::countLog(const std::string& message) const {
    int count = 0;
    for (const std::string& m : logMessages()) {
        count += m == message ? 1 : 0;
    }
    return count;
}

bool GameTest::logContains(const std::string& text) const {
    for (const std::string& line : logLines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

const std::filesystem::path& GameTest::workDir() const { return folder; }

} // namespace tq
