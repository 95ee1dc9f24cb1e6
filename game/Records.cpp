#include "game/Records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/core/LogManager.h"
#include "engine/platform/system/DurableFile.h"

namespace tq {

namespace {

const char* const HEADER = "tesselink-records 1";

// Decimal digits only, at most `max`; -1 for anything else.
long long parseNumber(const std::string& text, long long max) {
    if (text.empty() || text.size() > 18) {
        return -1;
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value <= max ? value : -1;
}

bool validName(const std::string& name) {
    if (name.empty() || name.size() > static_cast<std::size_t>(Records::MAX_NAME) ||
        name.front() == ' ' || name.back() == ' ') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// The next space-separated field of `line` from `at`, moving `at` past it.
std::string field(const std::string& line, std::size_t& at) {
    const std::size_t end = line.find(' ', at);
    const std::string word =
        line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? line.size() : end + 1;
    return word;
}

std::string lineReason(std::size_t number, const std::string& what) {
    return "has a bad line " + std::to_string(number) + " (" + what + ")";
}

} // namespace

std::string Records::defaultPath() {
    // Relative folders in these variables are ignored, as the XDG rules ask.
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            return "";
        }
        base = std::string(home) + "/.local/share";
    }
    return base + "/tesselink/records.txt";
}

Records Records::openDefault() {
    Records records(defaultPath());
    if (records.getPath().empty()) {
        LogManager::getInstance().writeLog(
            "Records: HOME is not set; records are kept in memory only for this run.");
        return records;
    }
    records.load();
    return records;
}

Records::Records(std::string path) : path(std::move(path)), failureLogged(false), muted(false) {}

int Records::load() {
    species.clear();
    if (path.empty()) {
        return 0;
    }
    platform::DurableFile file(path);
    file.setLogged(false); // reported below, in the records' own words
    file.removeStaleTemporaries();
    std::string text;
    if (file.read(text, static_cast<std::size_t>(MAX_FILE_BYTES)) != 0) {
        switch (file.getFailure()) {
        // No file yet, or a file where the folder should be, which save reports.
        case platform::DurableFile::Failure::MISSING: return 0;
        case platform::DurableFile::Failure::NOT_REGULAR: return moveAside("is not a regular file");
        case platform::DurableFile::Failure::TOO_LARGE:
            return moveAside("is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes");
        default: return moveAside(std::string("cannot be read: ") + std::strerror(file.getError()));
        }
    }
    std::string why;
    if (fromText(text, why) != 0) {
        return moveAside(why);
    }
    return 0;
}

int Records::moveAside(const std::string& why) {
    species.clear();
    platform::DurableFile file(path);
    file.setLogged(false);
    std::string aside;
    LogManager& log = LogManager::getInstance();
    if (file.moveAside(aside) == 0) {
        log.writeLog("Records: '%s' %s; moved aside to '%s', starting with empty records.",
                     path.c_str(), why.c_str(), aside.c_str());
        return -1;
    }
    log.writeLog("Records: '%s' %s and could not be moved aside (%s); starting with empty records.",
                 path.c_str(), why.c_str(),
                 file.getFailure() == platform::DurableFile::Failure::TOO_MANY_ASIDE
                     ? "too many moved aside already"
                     : std::strerror(file.getError()));
    return -1;
}

int Records::save() {
    if (path.empty()) {
        return -1;
    }
    platform::DurableFile file(path);
    file.setLogged(false); // only the first failure is logged, by fail()
    if (file.replace(toText()) != 0) {
        return fail(platform::DurableFile::describe(file.getFailure()), file.getError());
    }
    return 0;
}

int Records::fail(const std::string& what, int error) {
    if (!failureLogged) {
        failureLogged = true;
        LogManager::getInstance().writeLog(
            "Records: %s for '%s' (%s); records are kept in memory for this run.", what.c_str(),
            path.c_str(), std::strerror(error));
    }
    return -1;
}

void Records::add(const std::string& name, int length) {
    length = std::clamp(length, 0, MAX_LENGTH);
    auto at = std::lower_bound(
        species.begin(), species.end(), name,
        [](const SpeciesRecord& record, const std::string& key) { return record.name < key; });
    if (at == species.end() || at->name != name) {
        species.insert(at, SpeciesRecord{name, 1, length});
        return;
    }
    at->count = std::min(at->count + 1, MAX_COUNT);
    at->longest = std::max(at->longest, length);
}

const std::vector<SpeciesRecord>& Records::getSpecies() const { return species; }

const SpeciesRecord* Records::find(const std::string& name) const {
    for (const SpeciesRecord& record : species) {
        if (record.name == name) {
            return &record;
        }
    }
    return nullptr;
}

long long Records::getTotal() const {
    long long total = 0;
    for (const SpeciesRecord& record : species) {
        total += record.count;
    }
    return total;
}

const SpeciesRecord* Records::best() const {
    const SpeciesRecord* found = nullptr;
    for (const SpeciesRecord& record : species) {
        if (found == nullptr || record.longest > found->longest) {
            found = &record;
        }
    }
    return found;
}

const std::string& Records::getPath() const { return path; }

bool Records::isMuted() const { return muted; }
void Records::setMuted(bool mute) { muted = mute; }

std::string Records::toText() const {
    std::ostringstream out;
    out << HEADER << '\n';
    for (const SpeciesRecord& record : species) {
        out << "fish " << record.count << ' ' << record.longest << ' ' << record.name << '\n';
    }
    if (muted) {
        out << "sound off\n";
    }
    out << "total " << getTotal() << '\n';
    return out.str();
}

int Records::fromText(const std::string& text, std::string& why) {
    if (text.empty()) {
        why = "is empty";
        return -1;
    }
    if (text.back() != '\n') {
        why = "is truncated (its last line is unfinished)";
        return -1;
    }
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.front() != HEADER) {
        why = "is not a records file";
        return -1;
    }
    std::vector<SpeciesRecord> read;
    long long sum = 0;
    bool soundOff = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::size_t at = 0;
        const std::string keyword = field(line, at);
        if (keyword == "total") {
            if (i + 1 != lines.size()) {
                why = lineReason(i + 1, "the total is not the last line");
                return -1;
            }
            if (parseNumber(line.substr(at), 1000000000000000LL) != sum) {
                why = lineReason(i + 1, "the total is not the sum of the counts");
                return -1;
            }
            std::sort(read.begin(), read.end(), [](const SpeciesRecord& a, const SpeciesRecord& b) {
                return a.name < b.name;
            });
            species = std::move(read);
            muted = soundOff;
            return 0;
        }
        if (line == "sound off") {
            if (soundOff) {
                why = lineReason(i + 1, "the sound is set twice");
                return -1;
            }
            soundOff = true;
            continue;
        }
        if (keyword != "fish") {
            why = lineReason(i + 1, "is neither a fish nor the total");
            return -1;
        }
        const long long count = parseNumber(field(line, at), MAX_COUNT);
        const long long longest = parseNumber(field(line, at), MAX_LENGTH);
        const std::string name = at < line.size() ? line.substr(at) : "";
        if (count < 1) {
            why = lineReason(i + 1,
                             "the count is not a number from 1 to " + std::to_string(MAX_COUNT));
            return -1;
        }
        if (longest < 0) {
            why = lineReason(i + 1,
                             "the length is not a number from 0 to " + std::to_string(MAX_LENGTH));
            return -1;
        }
        if (!validName(name)) {
            why = lineReason(i + 1, "the species name is missing or not plain text");
            return -1;
        }
        for (const SpeciesRecord& earlier : read) {
            if (earlier.name == name) {
                why = lineReason(i + 1, "the species is named twice");
                return -1;
            }
        }
        if (read.size() >= static_cast<std::size_t>(MAX_SPECIES)) {
            why = lineReason(i + 1, "more than " + std::to_string(MAX_SPECIES) + " species");
            return -1;
        }
        read.push_back(SpeciesRecord{name, static_cast<int>(count), static_cast<int>(longest)});
        sum += count;
    }
    why = "is truncated (the total is missing)";
    return -1;
}

} // namespace tq
