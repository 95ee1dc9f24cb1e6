#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace tq {

namespace platform {
class DurableFile;
}

// A small file a game keeps across runs: records, settings, a saved game.
//
// It is replaced whole: the new content goes to a temporary file in the
// same folder, which is synced and renamed over the old one, and the folder
// is synced, so a crash at any moment leaves either the old or the new
// content, never a mix. Missing folders are created, private to the user.
// Reading takes a size cap, and a pipe or device put in the file's place
// cannot block it. A damaged file can be moved aside as "<name>.broken"
// (then "<name>.broken-2" and on), never over an earlier one.
//
// Several running games may share the file: lock() takes turns with them
// through an advisory lock on "<name>.lock", held until unlock() or the
// object's end. Read, merge and replace under the lock, and no game's
// changes are lost.
//
// In the browser, files under ~/.local/share (where $HOME is
// /home/web_user) are kept in the page's storage (IndexedDB) at each
// replacement; elsewhere they last as long as the page.
//
// Operations return 0, or -1 with the reason in getFailure() and getError().
// Failures are logged ("SaveFile: ..."), unless the game reports them in
// words of its own (setLogged(false)). A file that does not exist yet is not
// logged: it is where every game starts.
//
// \code
// tq::SaveFile file(folder + "/settings.txt");
// std::string text;
// if (file.read(text, 4096) != 0 && file.getFailure() != tq::SaveFile::Failure::MISSING) {
//     // damaged: file.moveAside(aside), then start afresh
// }
// file.replace("volume 7\n");
// \endcode
class SaveFile {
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
        MOVE_ASIDE,     // the rename failed
        TOO_MANY_ASIDE, // every name for a moved-aside file is taken
        LOCK,           // the lock file cannot be created or locked
    };

    explicit SaveFile(std::string path);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Reads the whole file into `content` when it has at most `maxBytes`.
    int read(std::string& content, std::size_t maxBytes);
    // Replaces the file with `content`. Once the new file is in place the
    // replacement counts as done; a folder that then cannot be synced is
    // left in getSyncError().
    int replace(const std::string& content);
    // Waits for the lock shared with other games, creating missing folders.
    int lock();
    void unlock();
    // Renames the file to the first free "<name>.broken" name, given in `aside`.
    int moveAside(std::string& aside);
    // Deletes temporary files left by games that died while replacing this
    // file; those of a running game stay.
    void removeStaleTemporaries() const;

    const std::string& getPath() const;
    Failure getFailure() const;
    // The errno value of the last failure, 0 where none applies.
    int getError() const;
    // Why the folder of the last replacement could not be synced; 0 when it was.
    int getSyncError() const;
    void setLogged(bool logged);

    // What went wrong, in a few lowercase words: "cannot replace the file".
    static const char* describe(Failure failure);

private:
    // Takes the outcome of the file's last operation and logs a failure.
    int result(int outcome);

    std::unique_ptr<platform::DurableFile> file;
    Failure failure;
    bool logged;
};

} // namespace tq
