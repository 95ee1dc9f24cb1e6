#include "engine/replay/ReplayFile.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/replay/WorldHash.h"

namespace tq {

namespace {

using Kind = platform::InputEvent::Kind;

constexpr std::size_t MAX_LINE = 1u << 17;
constexpr int KEY_LAST = static_cast<int>(LAST_KEYBOARD_KEY);
constexpr int BUTTON_LAST = static_cast<int>(MouseButton::MIDDLE);
// Further than any pointer can be from the grid.
constexpr float MAX_POSITION = 1000000.0f;

std::vector<std::string> splitSpaces(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        tokens.push_back(
            line.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) {
            return tokens;
        }
        start = space + 1;
    }
}

// Plain decimal digits, no sign, no leading zero; at most `max`.
bool parseWhole(const std::string& text, long long max, long long& out) {
    if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0')) {
        return false;
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value > max) {
        return false;
    }
    out = value;
    return true;
}

// A whole number from -1 to `last`.
bool parseCode(const std::string& text, int last, int& out) {
    long long value = 0;
    if (text == "-1") {
        out = -1;
        return true;
    }
    if (!parseWhole(text, last, value)) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// A decimal std::int64_t: an optional minus, no leading zero, no "-0".
bool parseSigned(const std::string& text, std::int64_t& out) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 19 || (digits.size() > 1 && digits[0] == '0') ||
        (negative && digits == "0")) {
        return false;
    }
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    const std::uint64_t most = negative ? 9223372036854775808ull : 9223372036854775807ull;
    // Nineteen digits still fit in 64 unsigned bits.
    if (value > most) {
        return false;
    }
    out = negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
    return true;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Exactly `digits` lower-case hexadecimal digits.
bool parseHex(const std::string& text, std::size_t digits, std::uint64_t& out) {
    if (text.size() != digits) {
        return false;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        if (!isHexDigit(c)) {
            return false;
        }
        value = value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    out = value;
    return true;
}

// A finite number written by "%.9g", within reach of the grid.
bool parseCoordinate(const std::string& text, float& out) {
    if (text.empty() || text.size() > 24) {
        return false;
    }
    for (char c : text) {
        const bool allowed = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e';
        if (!allowed) {
            return false;
        }
    }
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno != 0 || !std::isfinite(value) ||
        std::fabs(value) > MAX_POSITION) {
        return false;
    }
    out = value;
    return true;
}

std::string coordinate(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

class Reader {
public:
    Reader(const std::string& text, ReplayFile& out, std::string& error)
        : text(text), out(out), error(error) {}

    int read() {
        if (text.size() > ReplayFile::MAX_BYTES) {
            return fail("the file is larger than " + std::to_string(ReplayFile::MAX_BYTES) +
                        " bytes");
        }
        std::vector<std::string> t;
        if (!nextLine(t)) {
            return fail("the file is empty");
        }
        if (t.size() != 2 || t[0] != ReplayFile::FORMAT_NAME) {
            return fail("not a Tesselink replay");
        }
        long long version = 0;
        if (!parseWhole(t[1], 1000000, version)) {
            return fail("unreadable format version");
        }
        if (version != ReplayFile::FORMAT_VERSION) {
            return fail("format version " + t[1] + ", this engine reads version " +
                        std::to_string(ReplayFile::FORMAT_VERSION));
        }
        if (!header("engine", 2, t) || !ReplayFile::isValidName(t[1])) {
            return fail("expected \"engine VERSION\"");
        }
        out.engineVersion = t[1];
        if (!header("game", 2, t) || !ReplayFile::isValidName(t[1])) {
            return fail("expected \"game NAME\"");
        }
        out.game = t[1];
        long long columns = 0;
        long long rows = 0;
        if (!header("grid", 3, t) || !parseWhole(t[1], ReplayFile::MAX_GRID, columns) ||
            !parseWhole(t[2], ReplayFile::MAX_GRID, rows) || columns < 1 || rows < 1) {
            return fail("expected \"grid COLUMNS ROWS\" from 1 to " +
                        std::to_string(ReplayFile::MAX_GRID));
        }
        out.columns = static_cast<int>(columns);
        out.rows = static_cast<int>(rows);
        long long seed = 0;
        if (!header("seed", 2, t) || !parseWhole(t[1], 4294967295LL, seed)) {
            return fail("expected \"seed N\" from 0 to 4294967295");
        }
        out.seed = static_cast<std::uint32_t>(seed);
        long long every = 0;
        if (!header("check-every", 2, t) || !parseWhole(t[1], ReplayFile::MAX_CHECK_EVERY, every) ||
            every < 1) {
            return fail("expected \"check-every FRAMES\" from 1 to " +
                        std::to_string(ReplayFile::MAX_CHECK_EVERY));
        }
        out.checkEvery = static_cast<int>(every);
        return body();
    }

private:
    int body() {
        long long lastEvent = 0;
        long long lastCheck = 0;
        long long lastValue = 0;
        std::set<std::string> names;
        std::set<std::string> namesThisFrame;
        std::vector<std::string> t;
        while (true) {
            const std::size_t lineStart = position;
            if (!nextLine(t)) {
                return badLine.empty() || cutShort ? endWithoutEndLine() : fail("");
            }
            long long frame = 0;
            if (t.size() < 2 || !parseWhole(t[1], ReplayFile::MAX_FRAME, frame)) {
                return fail("expected a record with a frame number");
            }
            if (t[0] == "e") {
                if (frame < 1 || frame < lastEvent || frame <= lastCheck || frame <= lastValue) {
                    return fail("event for frame " + t[1] + " out of order");
                }
                ReplayFile::Event event;
                event.frame = frame;
                if (!parseEvent(t, event.input)) {
                    return fail("unreadable event");
                }
                out.events.push_back(event);
                lastEvent = frame;
            } else if (t[0] == "v") {
                if (frame < 1 || frame < lastEvent || frame <= lastCheck || frame < lastValue) {
                    return fail("value for frame " + t[1] + " out of order");
                }
                ReplayFile::Value value;
                value.frame = frame;
                if (t.size() != 4 || !ReplayFile::isValidName(t[2]) ||
                    (t[3] != "-" && !parseSigned(t[3], value.value))) {
                    return fail("unreadable value");
                }
                value.name = t[2];
                value.given = t[3] != "-";
                if (frame != lastValue) {
                    namesThisFrame.clear();
                }
                if (!namesThisFrame.insert(value.name).second) {
                    return fail("value '" + value.name + "' twice for frame " + t[1]);
                }
                names.insert(value.name);
                if (names.size() > ReplayFile::MAX_VALUES) {
                    return fail("more than " + std::to_string(ReplayFile::MAX_VALUES) +
                                " value names");
                }
                out.values.push_back(std::move(value));
                lastValue = frame;
            } else if (t[0] == "c") {
                if (frame < 1 || frame < lastEvent || frame <= lastCheck) {
                    return fail("check for frame " + t[1] + " out of order");
                }
                if (frame % out.checkEvery != 0) {
                    return fail("check for frame " + t[1] + " is not on the check interval");
                }
                if (frame != lastCheck + out.checkEvery) {
                    return fail("check for frame " + t[1] + " out of order (expected frame " +
                                std::to_string(lastCheck + out.checkEvery) + ")");
                }
                ReplayFile::Check check;
                check.frame = frame;
                if (t.size() != 4 || !parseHex(t[2], 16, check.hash) ||
                    !parseDigests(t[3], check.objects)) {
                    return fail("unreadable check");
                }
                out.checks.push_back(std::move(check));
                lastCheck = frame;
            } else if (t[0] == "end") {
                Fnv1a sum;
                sum.add(text.data(), lineStart);
                std::uint64_t written = 0;
                if (t.size() != 4 || !parseHex(t[2], 16, out.endHash) ||
                    !parseHex(t[3], 16, written)) {
                    return fail("unreadable \"end\" line");
                }
                if (frame < lastEvent || frame < lastCheck || frame < lastValue) {
                    return fail("the end comes before the last record");
                }
                if (frame > lastCheck + out.checkEvery) {
                    return fail("the end is more than one check interval after the last check");
                }
                if (written != sum.value()) {
                    return fail("the contents do not match their checksum (corrupted)");
                }
                if (position != text.size()) {
                    ++lineNumber;
                    return fail("text after the \"end\" line");
                }
                out.endFrame = frame;
                return 0;
            } else {
                return fail("unknown record \"" + t[0].substr(0, 16) + "\"");
            }
        }
    }

    // A recording cut short plays to its last check: what comes after it
    // was never checked.
    int endWithoutEndLine() {
        badLine.clear();
        if (out.checks.empty()) {
            return fail("the file ends without its \"end\" line and holds no check to play to");
        }
        const ReplayFile::Check& last = out.checks.back();
        out.complete = false;
        out.endFrame = last.frame;
        out.endHash = last.hash;
        while (!out.events.empty() && out.events.back().frame > last.frame) {
            out.events.pop_back();
        }
        while (!out.values.empty() && out.values.back().frame > last.frame) {
            out.values.pop_back();
        }
        return 0;
    }

    bool parseEvent(const std::vector<std::string>& t, platform::InputEvent& event) {
        if (t.size() < 3) {
            return false;
        }
        const std::string& kind = t[2];
        int code = 0;
        if ((kind == "kp" || kind == "kr") && t.size() == 4 && parseCode(t[3], KEY_LAST, code)) {
            event.kind = kind == "kp" ? Kind::KEY_PRESSED : Kind::KEY_RELEASED;
            event.key = static_cast<KeyboardKey>(code);
            return true;
        }
        if (kind == "mm" && t.size() == 5 && parseCoordinate(t[3], event.position.x) &&
            parseCoordinate(t[4], event.position.y)) {
            event.kind = Kind::MOUSE_MOVED;
            return true;
        }
        if (kind == "mp" && t.size() == 6 && parseCoordinate(t[3], event.position.x) &&
            parseCoordinate(t[4], event.position.y) && parseCode(t[5], BUTTON_LAST, code)) {
            event.kind = Kind::MOUSE_PRESSED;
            event.button = static_cast<MouseButton>(code);
            return true;
        }
        long long character = 0;
        if (kind == "tx" && t.size() == 4 && parseWhole(t[3], 0x10ffff, character) &&
            isTypedCharacter(static_cast<char32_t>(character))) {
            event.kind = Kind::TEXT_ENTERED;
            event.character = static_cast<char32_t>(character);
            return true;
        }
        if (kind == "stop" && t.size() == 3) {
            event.kind = Kind::STOP_REQUESTED;
            return true;
        }
        if (kind == "focus-lost" && t.size() == 3) {
            event.kind = Kind::FOCUS_LOST;
            return true;
        }
        return false;
    }

    static bool parseDigests(const std::string& text, std::vector<std::uint16_t>& out) {
        if (text == "-") {
            return true;
        }
        if (text.empty() || text.size() % 4 != 0) {
            return false;
        }
        for (std::size_t i = 0; i < text.size(); i += 4) {
            std::uint64_t value = 0;
            if (!parseHex(text.substr(i, 4), 4, value)) {
                return false;
            }
            out.push_back(static_cast<std::uint16_t>(value));
        }
        return true;
    }

    bool header(const char* name, std::size_t count, std::vector<std::string>& t) {
        return nextLine(t) && t.size() == count && t[0] == name;
    }

    // The next line's tokens; false at the end of the text or on a line that
    // is unterminated, too long, or holds anything but printable characters
    // separated by single spaces.
    bool nextLine(std::vector<std::string>& tokens) {
        tokens.clear();
        if (position >= text.size()) {
            return false;
        }
        ++lineNumber;
        const std::size_t newline = text.find('\n', position);
        if (newline == std::string::npos) {
            badLine = "the last line is unterminated (truncated?)";
            cutShort = true;
            return false;
        }
        const std::string line = text.substr(position, newline - position);
        position = newline + 1;
        if (line.size() > MAX_LINE) {
            badLine = "line too long";
            return false;
        }
        for (char c : line) {
            if (c < 0x20 || c > 0x7e) {
                badLine = "unexpected control or non-ASCII byte";
                return false;
            }
        }
        tokens = splitSpaces(line);
        for (const std::string& token : tokens) {
            if (token.empty()) {
                badLine = "stray space";
                tokens.clear();
                return false;
            }
        }
        return true;
    }

    int fail(const std::string& reason) {
        error = "line " + std::to_string(lineNumber) + ": " + (badLine.empty() ? reason : badLine);
        return -1;
    }

    const std::string& text;
    ReplayFile& out;
    std::string& error;
    std::size_t position = 0;
    int lineNumber = 0;
    std::string badLine;
    bool cutShort = false;
};

// The text with every CR LF made LF: a file carried through another system
// reads, and sums, the same. A CR anywhere else stays, and is refused.
std::string withLineFeeds(const std::string& text) {
    if (text.find('\r') == std::string::npos) {
        return text;
    }
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n') {
            plain += text[i];
        }
    }
    return plain;
}

} // namespace

int ReplayFile::parse(const std::string& text, ReplayFile& out, std::string& error) {
    ReplayFile read;
    if (text.size() > MAX_BYTES) {
        error = "line 0: the file is larger than " + std::to_string(MAX_BYTES) + " bytes";
        return -1;
    }
    const std::string plain = withLineFeeds(text);
    Reader reader(plain, read, error);
    if (reader.read() != 0) {
        return -1;
    }
    out = std::move(read);
    return 0;
}

bool ReplayFile::isValidName(const std::string& name) {
    if (name.empty() || name.size() > static_cast<std::size_t>(MAX_NAME)) {
        return false;
    }
    for (char c : name) {
        if (c <= 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

std::string ReplayFile::headerText(const std::string& engineVersion, const std::string& game,
                                   int columns, int rows, std::uint32_t seed, int checkEvery) {
    return std::string(FORMAT_NAME) + " " + std::to_string(FORMAT_VERSION) + "\nengine " +
           engineVersion + "\ngame " + game + "\ngrid " + std::to_string(columns) + " " +
           std::to_string(rows) + "\nseed " + std::to_string(seed) + "\ncheck-every " +
           std::to_string(checkEvery) + "\n";
}

std::string ReplayFile::eventText(long long frame, const platform::InputEvent& event) {
    const std::string head = "e " + std::to_string(frame) + " ";
    switch (event.kind) {
    case Kind::KEY_PRESSED:
        return head + "kp " + std::to_string(static_cast<int>(event.key)) + "\n";
    case Kind::KEY_RELEASED:
        return head + "kr " + std::to_string(static_cast<int>(event.key)) + "\n";
    case Kind::MOUSE_MOVED:
        return head + "mm " + coordinate(event.position.x) + " " + coordinate(event.position.y) +
               "\n";
    case Kind::MOUSE_PRESSED:
        return head + "mp " + coordinate(event.position.x) + " " + coordinate(event.position.y) +
               " " + std::to_string(static_cast<int>(event.button)) + "\n";
    case Kind::STOP_REQUESTED: return head + "stop\n";
    case Kind::FOCUS_LOST: return head + "focus-lost\n";
    case Kind::TEXT_ENTERED:
        // The input manager drops what is not typed text (a control
        // character, a surrogate), and the reader would refuse it.
        if (!isTypedCharacter(event.character)) {
            return std::string();
        }
        return head + "tx " + std::to_string(static_cast<unsigned long>(event.character)) + "\n";
    case Kind::OTHER: break;
    }
    return std::string();
}

std::string ReplayFile::hashText(std::uint64_t hash) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, hash);
    return buffer;
}

std::string ReplayFile::checkText(const Check& check) {
    std::string digests;
    digests.reserve(check.objects.size() * 4);
    for (std::uint16_t digest : check.objects) {
        char buffer[5];
        std::snprintf(buffer, sizeof buffer, "%04x", static_cast<unsigned>(digest));
        digests += buffer;
    }
    if (digests.empty()) {
        digests = "-";
    }
    return "c " + std::to_string(check.frame) + " " + hashText(check.hash) + " " + digests + "\n";
}

std::string ReplayFile::valueText(const Value& value) {
    return "v " + std::to_string(value.frame) + " " + value.name + " " +
           (value.given ? std::to_string(value.value) : std::string("-")) + "\n";
}

std::string ReplayFile::endText(long long frame, std::uint64_t hash, std::uint64_t sum) {
    return "end " + std::to_string(frame) + " " + hashText(hash) + " " + hashText(sum) + "\n";
}

} // namespace tq
