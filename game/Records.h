#pragma once

#include <string>
#include <vector>

namespace tq {

class SaveFile;

// One species' personal record.
struct SpeciesRecord {
    std::string name;
    int count;   // fish of this species ever landed
    int longest; // inches
};

// The angler's personal records, kept across runs in a small text file.
//
// File format: plain text, every line ending in '\n', fields separated by
// one space:
//
//   tesselink-records 1
//   fish <count> <longest> <species name>      one line per species
//   sound off                                  only while sound is muted
//   total <all-time total>
//
// The "sound off" line came later: a file without it reads as before, with
// sound on, and records with sound on are written exactly as before.
// Numbers are decimal digits only: count 1 to 1000000000, longest 0 to 10000
// (inches), total the sum of the counts. The species name is the rest of the
// line: 1 to 40 printable ASCII characters, no space at either end, each name
// once (written sorted by name, read in any order). The total comes last, so
// a file cut short anywhere does not read as valid.
//
// The file is replaced whole on every save: a temporary file in the same
// folder is written, synced and renamed over the old one, and the folder is
// synced, so a crash at any moment leaves either the old or the new records.
//
// Several games may share the file. A save takes turns with the others
// through an advisory lock on "records.txt.lock", reads the file again and
// adds this game's catches since its last save (counts added, the longest
// kept, the sound as this game has it), so no game's catches are lost.
//
// A damaged file is moved aside; when it cannot be, it is left exactly as it
// is and the records are kept in memory for the run. Everything that goes
// wrong is logged and also given as one line for the player (getNotice()).
class Records {
public:
    static constexpr int MAX_COUNT = 1000000000;
    static constexpr int MAX_LENGTH = 10000;
    static constexpr int MAX_SPECIES = 100;
    static constexpr int MAX_NAME = 40;
    static constexpr long MAX_FILE_BYTES = 64 * 1024;

    // $XDG_DATA_HOME/tesselink/records.txt, else ~/.local/share/tesselink/
    // records.txt; "" when neither variable names an absolute folder.
    static std::string defaultPath();

    // The records at the default path, loaded. Without a home folder they are
    // kept in memory only, which is logged.
    static Records openDefault();

    // Empty records kept at `path`; an empty path keeps them in memory only.
    explicit Records(std::string path = "");

    // Reads the file. No file yet: empty records, 0. An unreadable or
    // malformed file is moved aside and logged (or, when it cannot be, left
    // as it is with the records kept in memory); the records are then empty
    // and the result is -1. Also removes temporary files left by runs that
    // died while saving.
    int load();

    // Merges this game's catches since its last save into the file (see
    // above) and takes in those of other games. 0 when written; -1 when not,
    // or when kept in memory only. Only the first failure is logged.
    int save();

    // Counts one catch; counts and lengths stop at their maxima. A species
    // past MAX_SPECIES or a name the file cannot hold is not counted (logged).
    void add(const std::string& name, int length);

    // One line for the player about the records, "" when all is well: a
    // damaged file moved aside or left in place, a save that failed.
    const std::string& getNotice() const;

    const std::vector<SpeciesRecord>& getSpecies() const;
    // The species' record, or nullptr when none was caught.
    const SpeciesRecord* find(const std::string& name) const;
    long long getTotal() const;
    // The species with the longest catch (the first by name on a tie), or
    // nullptr when nothing was caught.
    const SpeciesRecord* best() const;
    const std::string& getPath() const;
    // True when saving cannot keep them: no file, or a damaged one left in
    // place.
    bool isInMemoryOnly() const;

    // Records kept in memory only live as long as the run, not as long as
    // one round: the latest of them are held here, so that the next title
    // and round go on from them. forgetRun() drops them, for a new game.
    static void holdForRun(const Records& records);
    // Records held for the run: true with them in `out`, false when none.
    static bool heldForRun(Records& out);
    static void forgetRun();

    // The player's choice to mute sound and music, kept with the records.
    bool isMuted() const;
    void setMuted(bool muted);

    // The file's content for these records.
    std::string toText() const;
    // Replaces the records with those in `text`: 0, or -1 with the reason in
    // `why` and the records unchanged.
    int fromText(const std::string& text, std::string& why);

private:
    // Reads the file under `file`'s lock into `read`: 0, or -1 when damaged,
    // with the reason in `why`. A missing file reads as empty records.
    static int readDisk(SaveFile& file, Records& read, std::string& why);
    int moveAside(SaveFile& file, const std::string& why);
    int fail(const std::string& what, int error);
    static void count(std::vector<SpeciesRecord>& into, const SpeciesRecord& catches);

    std::string path;
    std::vector<SpeciesRecord> species; // sorted by name
    // This game's catches not yet in the file: counts to add, longest seen.
    std::vector<SpeciesRecord> unsaved;
    std::string notice;
    bool failureLogged;
    bool saveFailing; // the notice is about the last save
    bool syncWarned;
    // A damaged file could not be moved aside: it is never written over.
    bool inMemory;
    bool muted;
};

} // namespace tq
