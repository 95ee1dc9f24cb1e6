/*
 * Carries out the reading, replacing, locking and moving aside of one file with POSIX calls.
 * Failures go through fail(), which stores the reason and returns -1; read(), replace() and
 * moveAside() reset that reason when they succeed, while lock() leaves it as it was. replace()
 * does not take the lock itself, so a caller that reads, changes and replaces a shared file must
 * hold lock() around the whole sequence, or another process's change can be lost.
 */
#include "engine/platform/system/DurableFile.h"
#include "engine/platform/system/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page copies its files to IndexedDB; without the page nothing is kept.
EM_JS(void, tq_files_persist, (), {
    if (Module.tq && Module.tq.persist) {
        Module.tq.persist();
    }
});
#endif

namespace tq::platform {

namespace {

// replace() builds names with this mark and removeStaleTemporaries() recognises them by it, as in
// "save.dat.tmp-1234".
const char* const TEMPORARY_MARK = ".tmp-";
const char* const ASIDE_MARK = ".broken";

// Creates the folder and any missing parents, private to the user; folders
// that exist are left as they are.
int makeFolders(const std::filesystem::path& folder, int& error) {
    std::filesystem::path built;
    struct stat info;
    // mkdir() makes one level only, so "a/b/c" is built up as "a", "a/b", "a/b/c".
    for (const std::filesystem::path& part : folder) {
        built /= part;
        // Folders that exist are not made again: some file systems refuse to
        // make "/" with EINVAL rather than EEXIST.
        if (::stat(built.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            continue;
        }
        // EEXIST is no failure: another process may have made the folder since the stat() above.
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            return -1;
        }
    }
    // EEXIST also comes when something other than a folder has the name, so the end result is
    // checked once more.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = ENOTDIR;
        return -1;
    }
    return 0;
}

// A process id written in decimal, or -1.
long long parsePid(const std::string& text) {
    // Eighteen digits always fit a long long, so the sum below cannot overflow.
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
    // Larger values do not fit a 32-bit process id.
    return value <= 0x7fffffff ? value : -1;
}

// A bare "save.dat" has an empty parent path, which system calls reject; "." names the same
// folder.
std::filesystem::path folderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

} // namespace

DurableFile::DurableFile(std::string path)
    : path(std::move(path)), failure(Failure::NONE), error(0), syncError(0), lockFd(-1) {}

DurableFile::~DurableFile() { unlock(); }

int DurableFile::read(std::string& content, std::size_t maxBytes) {
    content.clear();
    // Non-blocking, so that a pipe put in the file's place cannot hang the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return fail(errno == ENOENT || errno == ENOTDIR ? Failure::MISSING : Failure::UNREADABLE,
                    errno);
    }
    struct stat info;
    // Asking the open descriptor rather than the path makes sure that the file examined is the one
    // read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(Failure::NOT_REGULAR, 0);
    }
    const int result = readOpenFile(fd, maxBytes, content);
    ::close(fd);
    // readOpenFile() returns a negative value for too many bytes and a positive errno for a failed
    // read.
    if (result != 0) {
        return result < 0 ? fail(Failure::TOO_LARGE, 0) : fail(Failure::UNREADABLE, result);
    }
    failure = Failure::NONE;
    error = 0;
    return 0;
}

int DurableFile::replace(const std::string& content) {
    const std::filesystem::path folder = folderOf(path);
    int folderError = 0;
    if (makeFolders(folder, folderError) != 0) {
        return fail(Failure::CREATE_FOLDER, folderError);
    }
    // The process id keeps two processes from writing the same temporary. It sits in the file's
    // own folder because rename() cannot cross file systems.
    const std::string temporary = path + TEMPORARY_MARK + std::to_string(::getpid());
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        return fail(Failure::CREATE_TEMPORARY, errno);
    }
    // The content must reach the disk before the rename, or a crash could leave the new name on
    // incomplete data. errno is saved first because close() and unlink() may change it.
    if (writeAll(fd, content.data(), content.size()) != 0 || ::fsync(fd) != 0) {
        const int writeError = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail(Failure::WRITE_TEMPORARY, writeError);
    }
    // Some file systems report a failed write only on closing, so the old file is not replaced
    // until this succeeds.
    if (::close(fd) != 0) {
        const int closeError = errno;
        ::unlink(temporary.c_str());
        return fail(Failure::WRITE_TEMPORARY, closeError);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return fail(Failure::REPLACE, renameError);
    }
    failure = Failure::NONE;
    error = 0;
    syncError = 0;
#ifdef __EMSCRIPTEN__
    tq_files_persist();
#else
    // The rename itself lives in the folder: sync it too. The new content is
    // in place already, so a folder that cannot be synced is only a warning.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0 || ::fsync(folderFd) != 0) {
        syncError = errno;
    }
    if (folderFd >= 0) {
        ::close(folderFd);
    }
#endif
    return 0;
}

int DurableFile::lock() {
    // Locking is not counted: after two calls to lock() a single unlock() releases it.
    if (lockFd >= 0) {
        return 0;
    }
    int folderError = 0;
    if (makeFolders(folderOf(path), folderError) != 0) {
        return fail(Failure::CREATE_FOLDER, folderError);
    }
    // The lock needs a file of its own: each replace() puts a new file at the path, so processes
    // locking that one could hold locks on different files.
    const std::string lockPath = path + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return fail(Failure::LOCK, errno);
    }
#ifndef __EMSCRIPTEN__
    // Only this page writes its files in the browser; elsewhere every game
    // sharing the file waits here for its turn.
    int locked;
    // A signal can interrupt the wait; it is then resumed.
    do {
        locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int lockError = errno;
        ::close(fd);
        return fail(Failure::LOCK, lockError);
    }
#endif
    lockFd = fd;
    return 0;
}

void DurableFile::unlock() {
    if (lockFd >= 0) {
        // Closing the last descriptor releases the lock.
        ::close(lockFd);
        lockFd = -1;
    }
}

int DurableFile::moveAside(std::string& aside) {
    // Never over an earlier bad file: it may be all that is left of the data.
    aside.clear();
    struct stat info;
    for (int n = 1; n <= MAX_ASIDE; ++n) {
        // The names tried are ".broken", ".broken-2" and so on up to ".broken-100".
        std::string candidate = path + ASIDE_MARK + (n == 1 ? "" : "-" + std::to_string(n));
        // lstat() does not follow links, so even a dangling link counts as taken. So does a name
        // that cannot be examined: only ENOENT proves it free.
        if (::lstat(candidate.c_str(), &info) != 0 && errno == ENOENT) {
            aside = std::move(candidate);
            break;
        }
    }
    if (aside.empty()) {
        return fail(Failure::TOO_MANY_ASIDE, 0);
    }
    // `aside` is already filled in here, so it names the moved file only when 0 is returned.
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        return fail(Failure::MOVE_ASIDE, errno);
    }
    failure = Failure::NONE;
    error = 0;
    return 0;
}

void DurableFile::removeStaleTemporaries() const {
    const std::filesystem::path folder = folderOf(path);
    const std::string prefix = std::filesystem::path(path).filename().string() + TEMPORARY_MARK;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        // The whole rest of the name must be a number: "12x" gives -1 and the file stays.
        const long long pid = parsePid(name.substr(prefix.size()));
        // Signal 0 only tests whether the process exists. EPERM means that it does, under another
        // user, so only ESRCH allows the deletion. Zero and negative ids would address process
        // groups.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            ::unlink((folder / name).c_str());
        }
    }
    ::closedir(dir);
}

const std::string& DurableFile::getPath() const { return path; }

DurableFile::Failure DurableFile::getFailure() const { return failure; }

int DurableFile::getError() const { return error; }

int DurableFile::getSyncError() const { return syncError; }

const char* DurableFile::describe(Failure failure) {
    switch (failure) {
    case Failure::NONE: return "did not fail";
    case Failure::MISSING: return "does not exist";
    case Failure::UNREADABLE: return "cannot be read";
    case Failure::NOT_REGULAR: return "is not a regular file";
    case Failure::TOO_LARGE: return "is too large";
    case Failure::CREATE_FOLDER: return "cannot create the folder";
    case Failure::CREATE_TEMPORARY: return "cannot create the temporary file";
    case Failure::WRITE_TEMPORARY: return "cannot write the temporary file";
    case Failure::REPLACE: return "cannot replace the file";
    case Failure::SYNC_FOLDER: return "cannot sync the folder";
    case Failure::MOVE_ASIDE: return "cannot be moved aside";
    case Failure::TOO_MANY_ASIDE: return "has too many moved aside already";
    case Failure::LOCK: return "cannot lock the file";
    }
    return "failed";
}

int DurableFile::writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of 0 bytes sets no errno; EIO gives the caller a reason and ends the loop.
            if (n == 0) {
                errno = EIO;
            }
            return -1;
        }
        // After a short write, say 4 of 10 bytes, the next round starts at the fifth with 6 left.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int DurableFile::fail(Failure what, int cause) {
    failure = what;
    error = cause;
    return -1;
}

} // namespace tq::platform
