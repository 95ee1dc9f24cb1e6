#pragma once

#include <cstddef>
#include <string>

namespace tq::platform {

// A small file kept safe across crashes. It is replaced whole: a temporary
// file in the same folder ("<name>.tmp-<pid>") is written, synced and renamed
// over the old one, and the folder is synced, so a crash at any moment leaves
// either the old or the new content. Reading is bounded, and a pipe put in
// the file's place cannot block it. A damaged file can be moved aside as
// "<name>.broken" (then "<name>.broken-2" and on), never over an earlier one.
// Processes sharing the file take turns through lock(), an advisory lock on
// "<name>.lock" held until unlock() or the object's end.
//
// In the browser the folder cannot be synced and only this page writes the
// file: each replacement is handed to the page to keep (IndexedDB) instead.
//
// Operations return 0, or -1 with the reason in getFailure() and getError().
// Nothing here logs: the owner (SaveFile, for games) reports failures in its
// own words, from the layer that has the log.
class DurableFile {
public:
    enum class Failure {
        NONE,
        MISSING,     // read: no file yet (or no folder)
        UNREADABLE,  // read: it cannot be opened or read
        NOT_REGULAR, // read: a folder, a pipe or a device
        TOO_LARGE,   // read: more bytes than allowed
        CREATE_FOLDER,
        CREATE_TEMPORARY,
        WRITE_TEMPORARY,
        REPLACE,
        SYNC_FOLDER,
        MOVE_ASIDE,     // the rename failed
        TOO_MANY_ASIDE, // every name for a moved-aside file is taken
        LOCK,           // the lock file cannot be created or locked
    };
    static constexpr int MAX_ASIDE = 100;

    explicit DurableFile(std::string path);
    ~DurableFile();
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Reads the whole file into `content` when it has at most `maxBytes`.
    int read(std::string& content, std::size_t maxBytes);
    // Replaces the file with `content`, creating missing folders (private to
    // the user) first. Once the new file is in place the replacement counts as
    // done: a folder that then cannot be synced is left in getSyncError().
    int replace(const std::string& content);
    // Waits for the lock on "<name>.lock", creating missing folders first.
    int lock();
    void unlock();
    // Renames the file to the first free "<name>.broken" name, given in `aside`.
    int moveAside(std::string& aside);
    // Deletes temporary files left by processes that died while replacing
    // this file; those of a live process may be about to be renamed and stay.
    void removeStaleTemporaries() const;

    const std::string& getPath() const;
    Failure getFailure() const;
    // The errno value of the last failure, 0 where none applies.
    int getError() const;
    // Why the folder of the last replacement could not be synced; 0 when it was.
    int getSyncError() const;

    // What went wrong, in a few lowercase words: "cannot sync the folder".
    static const char* describe(Failure failure);

    // Writes all of `data`, resuming after interruptions and short writes:
    // 0, or -1 with errno set. Async-signal-safe, and never logs.
    static int writeAll(int fd, const char* data, std::size_t size);

private:
    int fail(Failure failure, int error);

    std::string path;
    Failure failure;
    int error;
    int syncError;
    int lockFd;
};

} // namespace tq::platform
