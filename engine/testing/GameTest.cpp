#include "engine/testing/GameTest.h"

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
