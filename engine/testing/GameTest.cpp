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
#include "engine/world/WorldManager.h"

namespace tq {

namespace {

using platform::NullBackend;

// The key that types the character, or UNDEFINED.
KeyboardKey keyFor(char c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<KeyboardKey>(static_cast<int>(KeyboardKey::A) + (c - 'a'));
    }
    if (c >= 'A' && c <= 'Z') {
        return static_cast<KeyboardKey>(static_cast<int>(KeyboardKey::A) + (c - 'A'));
    }
    if (c >= '1' && c <= '9') {
        return static_cast<KeyboardKey>(static_cast<int>(KeyboardKey::NUM1) + (c - '1'));
    }
    switch (c) {
    case '0': return KeyboardKey::NUM0;
    case ' ': return KeyboardKey::SPACE;
    case '.': return KeyboardKey::PERIOD;
    case ',': return KeyboardKey::COMMA;
    case '/': return KeyboardKey::SLASH;
    case '-': return KeyboardKey::SUBTRACT;
    case '+': return KeyboardKey::ADD;
    case '`': return KeyboardKey::GRAVE;
    case '\n': return KeyboardKey::ENTER;
    case '\t': return KeyboardKey::TAB;
    case '\x1b': return KeyboardKey::ESCAPE;
    default: return KeyboardKey::UNDEFINED;
    }
}

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool decodeUtf8(const std::string& text, std::vector<char32_t>& out) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = lead;
        char32_t least = 0;
        if (lead >= 0x80) {
            if ((lead & 0xe0) == 0xc0) {
                extra = 1;
                least = 0x80;
            } else if ((lead & 0xf0) == 0xe0) {
                extra = 2;
                least = 0x800;
            } else if ((lead & 0xf8) == 0xf0) {
                extra = 3;
                least = 0x10000;
            } else {
                return false;
            }
            c = lead & (0x3fu >> extra);
        }
        if (i + static_cast<std::size_t>(extra) >= text.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            c = (c << 6) | (next & 0x3f);
        }
        if (c < least || c > 0x10ffff || (c >= 0xd800 && c < 0xe000)) {
            return false;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

GameTest::GameTest(int gridColumns, int gridRows) : columns(gridColumns), rows(gridRows) {}

void GameTest::SetUp() {
    previousDir = std::filesystem::current_path();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tesselink-game-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a working folder";
    folder = pattern;
    std::filesystem::current_path(folder);
    savedEnvironment.clear();
    for (const char* name : {"XDG_DATA_HOME"}) {
        const char* value = std::getenv(name);
        savedEnvironment.emplace_back(name, value == nullptr ? std::nullopt
                                                             : std::optional<std::string>(value));
    }
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);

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
    GameManager& game = GameManager::getInstance();
    game.shutDown();
    game.setGameOver(false);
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
    for (const auto& [name, value] : savedEnvironment) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    if (!previousDir.empty()) {
        std::filesystem::current_path(previousDir);
    }
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

void GameTest::pressKey(KeyboardKey key) { queueInput(NullBackend::keyPressed(key)); }

void GameTest::releaseKey(KeyboardKey key) { queueInput(NullBackend::keyReleased(key)); }

void GameTest::tapKey(KeyboardKey key) {
    pressKey(key);
    releaseKey(key);
}

int GameTest::typeKeys(const std::string& text) {
    for (char c : text) {
        if (keyFor(c) == KeyboardKey::UNDEFINED) {
            return -1;
        }
    }
    for (char c : text) {
        tapKey(keyFor(c));
    }
    return 0;
}

int GameTest::typeText(const std::string& utf8) {
    std::vector<char32_t> characters;
    if (!decodeUtf8(utf8, characters)) {
        return -1;
    }
    for (const char32_t c : characters) {
        const KeyboardKey key = c < 0x80 ? keyFor(static_cast<char>(c)) : KeyboardKey::UNDEFINED;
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

char GameTest::charAt(int column, int row) const { return screen().getShownCell(column, row).ch; }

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
