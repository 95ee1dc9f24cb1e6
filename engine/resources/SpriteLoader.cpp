#include "engine/resources/SpriteLoader.h"

#include <climits>

#include "engine/core/LogManager.h"
#include "engine/display/Frame.h"
#include "engine/display/Sprite.h"
#include "engine/types/Color.h"
#include "engine/types/Utf8.h"

namespace tq {

namespace {

// Next line without its LF or CR LF end; a missing line reads as empty. Text
// after a NUL byte is dropped, as C string handling would see the line.
std::string nextLine(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) {
        return std::string();
    }
    // Only a CR that directly precedes the LF belongs to the line end.
    if (!in.eof() && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    const std::size_t nul = line.find('\0');
    if (nul != std::string::npos) {
        line.resize(nul);
    }
    return line;
}

const std::string BYTE_ORDER_MARK = "\xef\xbb\xbf";

// Whether the line is well-formed UTF-8. `codePoints` is how many it holds,
// or, when it is malformed, the column (from 1) of the first bad sequence.
bool isValidUtf8(const std::string& line, std::size_t& codePoints) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    codePoints = 0;
    for (std::size_t i = 0; i < line.size(); ++codePoints) {
        const std::size_t length = utf8Length(bytes[i]);
        char32_t ignored = 0;
        if (length == 0 || length > line.size() - i ||
            !decodeUtf8Sequence(bytes + i, length, ignored)) {
            ++codePoints;
            return false;
        }
        i += length;
    }
    return true;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool colorFromWord(const std::string& word, Color& color) {
    static const char* const words[] = {"black", "red",     "green", "yellow",
                                        "blue",  "magenta", "cyan",  "white"};
    for (int i = 0; i < 8; ++i) {
        if (word == words[i]) {
            color = static_cast<Color>(i);
            return true;
        }
    }
    return false;
}

} // namespace

int leadingInteger(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) {
        ++i;
    }
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
        negative = line[i] == '-';
        ++i;
    }
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
        if (value > limit) {
            value = limit;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

std::unique_ptr<Sprite> readSprite(std::istream& in) {
    LogManager& log = LogManager::getInstance();
    static const char* const headerErrors[] = {
        "ResouceManager: Error on line 1. Expected positive integer number of frames.",
        "ResouceManager: Error on line 2. Expected positive integer width.",
        "ResouceManager: Error on line 3. Expected positive integer height.",
        "ResouceManager: Error on line 4. Expected positive integer slowdown.",
    };
    int header[4];
    for (int i = 0; i < 4; ++i) {
        std::string line = nextLine(in);
        // Editors that save UTF-8 with a byte-order mark put it first.
        if (i == 0 && line.compare(0, BYTE_ORDER_MARK.size(), BYTE_ORDER_MARK) == 0) {
            line.erase(0, BYTE_ORDER_MARK.size());
        }
        header[i] = leadingInteger(line);
        if (header[i] <= 0) {
            log.writeLog("%s", headerErrors[i]);
            return nullptr;
        }
    }
    const int frames = header[0];
    const int width = header[1];
    const int height = header[2];

    const std::string colorLine = nextLine(in);
    Color color = COLOR_DEFAULT;
    if (!colorFromWord(colorLine, color)) {
        log.writeLog("ResourceManager: Error on line 5. %s unknown color.", colorLine.c_str());
        return nullptr;
    }

    auto sprite = std::make_unique<Sprite>(frames);
    sprite->setWidth(width);
    sprite->setHeight(height);
    sprite->setSlowdown(header[3]);
    sprite->setColor(color);

    int lineNumber = 5;
    std::string text;
    for (int f = 0; f < frames; ++f) {
        text.clear();
        for (int row = 0; row < height; ++row) {
            const std::string line = nextLine(in);
            ++lineNumber;
            if (line.empty()) {
                log.writeLog("ResourceManager: Error on line %d. Incorrect frame height.",
                             lineNumber);
                return nullptr;
            }
            std::size_t cells = 0;
            if (!isValidUtf8(line, cells)) {
                log.writeLog("ResourceManager: Error on line %d. Malformed UTF-8 at column %zu.",
                             lineNumber, cells);
                return nullptr;
            }
            if (cells != static_cast<std::size_t>(width)) {
                log.writeLog("ResourceManager: Error on line %d. Incorrect frame width.",
                             lineNumber);
                return nullptr;
            }
            text += line;
        }
        sprite->addFrame(Frame(width, height, text));
    }
    return sprite;
}

} // namespace tq
