/*
 * Loads, merges, validates and writes the catch records. Two lists carry the state: species is
 * what the game shows, unsaved is what the file still lacks, and add() puts each accepted catch
 * into both through count(). load() fills species by way of readDisk() and fromText(); save()
 * reads the file again under its lock, counts unsaved onto it and replaces the file with toText().
 * A damaged file goes through moveAside(), which either clears the way for a new one or sets
 * inMemory, and save() then refuses to write until load() resets it.
 */
#include "game/Records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "engine/core/LogManager.h"
#include "engine/resources/SaveFile.h"

namespace tq {

namespace {

// Compared with the whole first line, so even a trailing space or a carriage return there makes
// the file count as damaged.
const char* const HEADER = "tesselink-records 1";

// Decimal digits only, at most `max`; -1 for anything else.
long long parseNumber(const std::string& text, long long max) {
    // Eighteen digits fit in a long long, so the loop below cannot overflow before the result is
    // checked against max. Leading zeros pass: "007" gives 7, while "+7" and "" give -1.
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
    // Control characters fail here, so a name cannot hold a newline and split its line in the
    // file. Bytes above 0x7e fail whether char is signed or not.
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// The next space-separated field of `line` from `at`, moving `at` past it.
std::string field(const std::string& line, std::size_t& at) {
    // For "fish 3 12 Sea Bass" three calls move `at` from 0 to 5, 7 and 10, leaving "Sea Bass" as
    // the rest of the line. Two spaces in a row give an empty field, which parseNumber() turns
    // down. `at` must not be past the end of the line.
    const std::size_t end = line.find(' ', at);
    const std::string word =
        line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? line.size() : end + 1;
    return word;
}

// The number counts from 1, as an editor does; callers pass their index plus one.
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
        // Set directly because load(), which clears the notice, is not run on this path.
        records.notice = "No home folder: records kept in memory this run";
        return records;
    }
    // The result can be dropped: after a failure the records are empty and usable, and the notice
    // says what happened.
    records.load();
    return records;
}

namespace {
// The run's records when no file keeps them.
std::unique_ptr<Records>& runRecords() {
    // A null pointer means nothing is held, which keeps that apart from holding records that
    // happen to be empty.
    static std::unique_ptr<Records> held;
    return held;
}
} // namespace

bool Records::isInMemoryOnly() const { return path.empty() || inMemory; }

void Records::holdForRun(const Records& records) {
    // A copy, unsaved catches and flags included: later changes to the caller's records do not
    // reach it until this is called again.
    runRecords() = std::make_unique<Records>(records);
}

bool Records::heldForRun(Records& out) {
    if (!runRecords()) {
        return false;
    }
    out = *runRecords();
    return true;
}

void Records::forgetRun() { runRecords().reset(); }

Records::Records(std::string path)
    : path(std::move(path)), failureLogged(false), saveFailing(false), syncWarned(false),
      inMemory(false), muted(false) {}

// A missing file and a failed parse both leave `read` untouched, so callers pass freshly made
// records.
int Records::readDisk(SaveFile& file, Records& read, std::string& why) {
    std::string text;
    if (file.read(text, static_cast<std::size_t>(MAX_FILE_BYTES)) != 0) {
        switch (file.getFailure()) {
        // No file yet, or a file where the folder should be, which save reports.
        case SaveFile::Failure::MISSING: return 0;
        case SaveFile::Failure::NOT_REGULAR: why = "is not a regular file"; break;
        case SaveFile::Failure::TOO_LARGE:
            why = "is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
            break;
        default: why = std::string("cannot be read: ") + std::strerror(file.getError()); break;
        }
        return -1;
    }
    return read.fromText(text, why);
}

int Records::load() {
    species.clear();
    unsaved.clear();
    notice.clear();
    inMemory = false;
    if (path.empty()) {
        return 0;
    }
    SaveFile file(path);
    file.setLogged(false); // reported below, in the records' own words
    file.removeStaleTemporaries();
    // This first look takes no lock, so an undamaged or absent file loads without waiting for
    // another game.
    Records read;
    std::string why;
    if (readDisk(file, read, why) == 0) {
        species = std::move(read.species);
        muted = read.muted;
        return 0;
    }
    // Another game may be replacing it right now: look again in turn. A lock
    // that cannot be had does not stop a damaged file from being moved aside.
    file.lock();
    read = Records();
    if (readDisk(file, read, why) == 0) {
        // Just the list and the sound choice are taken over; `read` has an empty path, so
        // assigning it whole would cut these records off from their file.
        species = std::move(read.species);
        muted = read.muted;
        return 0;
    }
    moveAside(file, why);
    return -1;
}

int Records::moveAside(SaveFile& file, const std::string& why) {
    std::string aside;
    LogManager& log = LogManager::getInstance();
    if (file.moveAside(aside) == 0) {
        log.writeLog("Records: '%s' %s; moved aside to '%s', starting with empty records.",
                     path.c_str(), why.c_str(), aside.c_str());
        // The player's line has room for little, so it gives the file name without its folders;
        // the log has the full path.
        const std::size_t slash = aside.rfind('/');
        notice = "Damaged records moved to " +
                 (slash == std::string::npos ? aside : aside.substr(slash + 1)) +
                 "; starting fresh";
        return 0;
    }
    // Whatever is left of the player's records stays as it is.
    inMemory = true;
    log.writeLog("Records: '%s' %s and could not be moved aside (%s); it is left as it is and "
                 "records are kept in memory for this run.",
                 path.c_str(), why.c_str(),
                 file.getFailure() == SaveFile::Failure::TOO_MANY_ASIDE
                     ? "too many moved aside already"
                     : std::strerror(file.getError()));
    notice = "Damaged records left in place; records kept in memory this run";
    return -1;
}

int Records::save() {
    if (path.empty() || inMemory) {
        return -1;
    }
    SaveFile file(path);
    file.setLogged(false); // only the first failure is logged, by fail()
    // The lock has to come before the read: a save by another game between this read and the
    // replace would otherwise be lost.
    if (file.lock() != 0) {
        return fail(SaveFile::describe(file.getFailure()), file.getError());
    }
    // What the file holds now: other games' catches since it was last read.
    Records disk;
    std::string why;
    if (readDisk(file, disk, why) != 0) {
        if (moveAside(file, why) != 0) {
            // Assigned, not added: species already includes the unsaved catches, so counting both
            // would double them. `disk` is still empty here, since a failed parse leaves it alone.
            return -1;
        }
        // All this game knows of goes into the fresh file.
        unsaved = species;
    }
    Records next(path);
    // Sorted by fromText(), as count() needs. If the file held 5 of a species at the last load,
    // another game has since added 3 and this one 2, then 8 is read and 10 is written.
    next.species = std::move(disk.species);
    for (const SpeciesRecord& catches : unsaved) {
        count(next.species, catches);
    }
    next.muted = muted;
    // Shown from now on; the catches stay unsaved until a save succeeds.
    species = next.species;
    if (file.replace(next.toText()) != 0) {
        // Keeping unsaved here does not count anything twice later, because the next save starts
        // again from the file and not from species.
        return fail(SaveFile::describe(file.getFailure()), file.getError());
    }
    unsaved.clear();
    // The new file is already in place, so a failed folder sync is a warning, given once per
    // object, and the save still counts as done.
    if (file.getSyncError() != 0 && !syncWarned) {
        syncWarned = true;
        LogManager::getInstance().writeLog(
            "Records: saved '%s', but its folder could not be synced (%s).", path.c_str(),
            std::strerror(file.getSyncError()));
    }
    // Clears a notice left by fail(); one about a file moved aside stays for the player to see
    // when no save had been failing.
    if (saveFailing) {
        saveFailing = false;
        notice.clear();
    }
    return 0;
}

// Logs the first failure but renews the notice each time. Returns -1 so that save() can pass it
// straight on.
int Records::fail(const std::string& what, int error) {
    if (!failureLogged) {
        failureLogged = true;
        LogManager::getInstance().writeLog(
            "Records: %s for '%s' (%s); records are kept in memory for this run.", what.c_str(),
            path.c_str(), std::strerror(error));
    }
    saveFailing = true;
    notice = "Records not saved: " + what + " (kept in memory)";
    return -1;
}

void Records::count(std::vector<SpeciesRecord>& into, const SpeciesRecord& catches) {
    // Needs `into` sorted by name. The search gives the species' own entry or the place where it
    // belongs, so the insert below keeps the order.
    auto at = std::lower_bound(
        into.begin(), into.end(), catches.name,
        [](const SpeciesRecord& record, const std::string& key) { return record.name < key; });
    if (at != into.end() && at->name == catches.name) {
        // Stops at the maximum: 999999999 plus 5 becomes 1000000000, which the reader still
        // accepts.
        at->count = static_cast<int>(
            std::min<long long>(static_cast<long long>(at->count) + catches.count, MAX_COUNT));
        at->longest = std::max(at->longest, catches.longest);
        return;
    }
    // The reader refuses a file with more species than this.
    if (into.size() >= static_cast<std::size_t>(MAX_SPECIES)) {
        LogManager::getInstance().writeLog("Records: '%s' is not recorded: there are %d species "
                                           "already.",
                                           catches.name.c_str(), MAX_SPECIES);
        return;
    }
    into.insert(at, catches);
}

void Records::add(const std::string& name, int length) {
    if (!validName(name)) {
        LogManager::getInstance().writeLog("Records: the species name '%s' cannot be recorded.",
                                           name.c_str());
        return;
    }
    // A length of -3 is recorded as 0 and 12000 as 10000, so the reader will not refuse what is
    // written.
    const SpeciesRecord one{name, 1, std::clamp(length, 0, MAX_LENGTH)};
    const std::size_t known = species.size();
    count(species, one);
    // An unchanged size means either that a known species was updated or that a new one was
    // refused; find() tells which. A refused catch must not enter unsaved, or it would be written
    // without having been shown.
    if (species.size() == known && find(name) == nullptr) {
        return; // over the species limit, logged
    }
    count(unsaved, one);
}

const std::string& Records::getNotice() const { return notice; }

const std::vector<SpeciesRecord>& Records::getSpecies() const { return species; }

// The pointer leads into the species list, so add(), load(), save() or fromText() can leave it
// dangling; best() has the same limit.
const SpeciesRecord* Records::find(const std::string& name) const {
    for (const SpeciesRecord& record : species) {
        if (record.name == name) {
            return &record;
        }
    }
    return nullptr;
}

long long Records::getTotal() const {
    // A hundred species at 1000000000 each come to 100000000000, more than a 32-bit int holds.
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
// Changes memory alone; the choice reaches the file with the next successful save().
void Records::setMuted(bool mute) { muted = mute; }

// The name goes last on its line because it may contain spaces. A fish line is at most 63 bytes,
// so even a full list of 100 species stays far below MAX_FILE_BYTES and can be read back.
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

// Everything is gathered in local variables and handed over at a valid total line, the one place
// that returns 0, so a bad line leaves the object as it was.
int Records::fromText(const std::string& text, std::string& why) {
    if (text.empty()) {
        why = "is empty";
        return -1;
    }
    // The splitting loop below relies on this: with a final newline each search finds an end, and
    // without one `end + 1` would wrap round to 0 and the loop would start over.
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
            // The whole rest of the line is parsed, so "total 5 " with a trailing space fails. A
            // missing or malformed number gives -1, which cannot equal a sum that starts at 0 and
            // grows.
            if (parseNumber(line.substr(at), 1000000000000000LL) != sum) {
                why = lineReason(i + 1, "the total is not the sum of the counts");
                return -1;
            }
            // Files may list species in any order, but count() searches by halves and best()
            // settles ties by position, so the list is sorted before it is taken over.
            std::sort(read.begin(), read.end(), [](const SpeciesRecord& a, const SpeciesRecord& b) {
                return a.name < b.name;
            });
            species = std::move(read);
            muted = soundOff;
            return 0;
        }
        // The whole line must match; "sound on" falls through to the fish check and is refused.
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
        // These two calls must stay in this order, as each moves `at` on. A field that is absent
        // comes back empty, parses as -1 and is refused below.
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
        // The list is not sorted until the total line, so duplicates are looked for one by one.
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
    // Reached when the lines run out before a total, as in a file cut exactly at the end of a
    // line.
    why = "is truncated (the total is missing)";
    return -1;
}

} // namespace tq
