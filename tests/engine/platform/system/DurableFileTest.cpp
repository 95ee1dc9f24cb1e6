/*
 * Exercises DurableFile on real files: replacing and reading content, moving a file aside, locking
 * across processes and clearing leftover temporaries. The fixture names one file in a folder of
 * its own, and the table-driven tests clear that folder between cases. A failing call is expected
 * to return -1 and leave its reason in getFailure(), and the tests also check what remains on
 * disk. Child processes serve where a case changes process limits, needs a rival for the lock or
 * needs the id of a dead process.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/platform/system/DurableFile.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

namespace fs = std::filesystem;
using platform::DurableFile;
using Failure = DurableFile::Failure;

// Creates the parent folders first, so a case can write straight after remove_all() has deleted
// them. Truncating drops any earlier content.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class DurableFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Only the names are set here; the folder itself is left for a test or for DurableFile to
        // create.
        folder = workDir / "kept";
        path = folder / "state.txt";
    }

    // Names in the folder that start with the file's temporary prefix.
    int temporaries() const {
        int count = 0;
        std::error_code ignored;
        // If the folder cannot be opened, the error_code overload yields an end iterator, so a
        // missing folder counts as 0 temporaries.
        for (const auto& entry : fs::directory_iterator(folder, ignored)) {
            // Searching backwards from position 0 can match only at the start: "state.txt.tmp-12"
            // counts, "other.txt.tmp-1" does not.
            count += entry.path().filename().string().rfind("state.txt.tmp-", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    // The file reports to its owner, never to the log.
    int linesFromDurableFile() const {
        int count = 0;
        for (const std::string& line : logMessages()) {
            count += line.find("DurableFile") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    fs::path folder;
    fs::path path;
};

TEST_F(DurableFileTest, ReplaceCreatesTheFoldersAndReadGivesTheContentBack) {
    // Two folder levels are missing here, so replace() has to create both.
    path = workDir / "new" / "deeper" / "state.txt";
    DurableFile file(path.string());
    ASSERT_EQ(file.replace("first\n"), 0);
    // The mask keeps only the nine permission bits; owner_all is 0700, so group and others must
    // have no access to the new folder.
    EXPECT_EQ(fs::status(path.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    ASSERT_EQ(file.replace("second\n"), 0);
    std::string content;
    ASSERT_EQ(file.read(content, 100), 0);
    EXPECT_EQ(content, "second\n");
    EXPECT_EQ(file.getFailure(), Failure::NONE);
    // temporaries() looks in `folder`, so it has to follow the changed path; the old folder would
    // give 0 whatever replace() left behind.
    folder = path.parent_path();
    EXPECT_EQ(temporaries(), 0);
}

// A replace that fails on the way leaves the old file whole and no
// temporary behind. Each case runs in a child, whose limits it may change.
TEST_F(DurableFileTest, AFailedReplaceKeepsTheOldFile) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        Failure failure;
    };
    // breakIt runs in the child after the fork, so getpid() in the first case gives the child's
    // id, the one its temporary is named after. Run in the parent, it would occupy a name that
    // replace() never uses.
    const Case cases[] = {
        {"the temporary's name is taken by a folder",
         [&] { fs::create_directories(path.string() + ".tmp-" + std::to_string(getpid())); },
         Failure::CREATE_TEMPORARY},
        {"the disk fills up while writing",
         [] {
             // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process.
             // Ignored, it lets the write fail with an error that replace() can report.
             signal(SIGXFSZ, SIG_IGN);
             // The limit is 4 bytes and the new content has 35, so the temporary cannot be written
             // in full.
             const struct rlimit small = {4, 4};
             setrlimit(RLIMIT_FSIZE, &small);
         },
         Failure::WRITE_TEMPORARY},
        {"a folder stands where the file is", [&] { writeText(path / "inside", "x"); },
         Failure::REPLACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        // This case needs a folder at `path` itself, which breakIt could not create if a file
        // already stood there.
        const bool folderInTheWay = c.failure == Failure::REPLACE;
        if (!folderInTheWay) {
            writeText(path, "old content\n");
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            c.breakIt();
            DurableFile file(path.string());
            const bool failed = file.replace("new content, longer than the limit\n") == -1;
            // A failed expectation in the child would not reach the parent, so the result travels
            // as the exit status. _exit() also skips the exit handlers and stream flushing
            // inherited from the test program.
            _exit(failed && file.getFailure() == c.failure ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the replace did not fail as expected";
        if (folderInTheWay) {
            EXPECT_TRUE(fs::is_directory(path));
        } else {
            EXPECT_EQ(readFile(path), "old content\n");
        }
        // A folder the test put in the temporary's place is not one to clean.
        EXPECT_EQ(temporaries(), c.failure == Failure::CREATE_TEMPORARY ? 1 : 0);
    }
}

TEST_F(DurableFileTest, AnUnwritableFolderFailsNamingTheCause) {
    struct Case {
        const char* name;
        std::function<bool()> prepare; // false: skip
        Failure failure;
        const char* logged;
    };
    const Case cases[] = {
        {"a file stands where the folder should be",
         [&] {
             // `folder` is the parent of `path`, so a plain file here makes creating the folder
             // fail with ENOTDIR.
             writeText(folder, "not a folder");
             return true;
         },
         Failure::CREATE_FOLDER, "cannot create the folder (Not a directory)"},
        {"the folder is read-only",
         [&] {
             fs::create_directories(folder);
             // Without the write permission the folder can still be listed and entered, but no new
             // name can be made in it.
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
             return geteuid() != 0; // root writes anywhere
         },
         Failure::CREATE_TEMPORARY, "cannot create the temporary file (Permission denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.prepare()) {
            continue;
        }
        DurableFile file(path.string());
        EXPECT_EQ(file.replace("content"), -1);
        EXPECT_EQ(file.getFailure(), c.failure);
        EXPECT_NE(file.getError(), 0);
        EXPECT_EQ(std::string(DurableFile::describe(file.getFailure())) + " (" +
                      std::strerror(file.getError()) + ")",
                  c.logged);
        // The owner reports it: the file's own layer has no log.
        EXPECT_EQ(linesFromDurableFile(), 0);
        std::error_code ignored;
        // Deleting entries needs write permission on their folder, so it is given back before
        // remove_all().
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder);
    }
}

TEST_F(DurableFileTest, ReadRefusesWhatIsNotASmallRegularFile) {
    struct Case {
        const char* name;
        std::function<bool()> prepare; // false: skip
        Failure failure;
    };
    const Case cases[] = {
        {"no file yet", [] { return true; }, Failure::MISSING},
        {"no folder yet",
         [&] {
             // Changes the fixture's `path`, which is why the loop sets it again before each
             // prepare() and builds the DurableFile only afterwards.
             path = workDir / "none" / "state.txt";
             return true;
         },
         Failure::MISSING},
        {"a folder",
         [&] {
             fs::create_directories(path);
             return true;
         },
         Failure::NOT_REGULAR},
        // A pipe must not block the reader until something writes to it.
        {"a pipe",
         [&] {
             fs::create_directories(folder);
             return mkfifo(path.c_str(), 0600) == 0;
         },
         Failure::NOT_REGULAR},
        {"too large",
         [&] {
             // One byte over the limit of 10 that the loop passes to read().
             writeText(path, std::string(11, 'x'));
             return true;
         },
         Failure::TOO_LARGE},
        {"unreadable",
         [&] {
             writeText(path, "secret");
             fs::permissions(path, fs::perms::none);
             return geteuid() != 0; // root reads every file
         },
         Failure::UNREADABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        path = folder / "state.txt";
        if (!c.prepare()) {
            continue;
        }
        DurableFile file(path.string());
        // Filled beforehand, so the check below shows that a failed read() empties the output
        // instead of leaving old text in it.
        std::string content = "left over";
        EXPECT_EQ(file.read(content, 10), -1);
        EXPECT_EQ(file.getFailure(), c.failure);
        EXPECT_EQ(content, "");
    }
    EXPECT_EQ(linesFromDurableFile(), 0);
}

TEST_F(DurableFileTest, MovingAsideNeverOverwritesAnEarlierBrokenFile) {
    DurableFile file(path.string());
    std::string aside;
    // The first name has no number and the numbering then starts at 2. Each round writes the file
    // again because the previous move took it away.
    for (const char* expected : {".broken", ".broken-2", ".broken-3"}) {
        writeText(path, std::string("version ") + expected);
        ASSERT_EQ(file.moveAside(aside), 0);
        EXPECT_EQ(aside, path.string() + expected);
        EXPECT_EQ(readFile(aside), std::string("version ") + expected);
        EXPECT_FALSE(fs::exists(path));
    }
    // Every name taken: the file stays where it is.
    for (int n = 4; n <= DurableFile::MAX_ASIDE; ++n) {
        writeText(path.string() + ".broken-" + std::to_string(n), "taken");
    }
    writeText(path, "one too many");
    EXPECT_EQ(file.moveAside(aside), -1);
    EXPECT_EQ(file.getFailure(), Failure::TOO_MANY_ASIDE);
    EXPECT_EQ(readFile(path), "one too many");
    // Nothing there to move.
    fs::remove(path);
    // Frees one name, so the next failure comes from the missing source file and not from having
    // no name left.
    fs::remove(path.string() + ".broken");
    EXPECT_EQ(file.moveAside(aside), -1);
    EXPECT_EQ(file.getFailure(), Failure::MOVE_ASIDE);
    EXPECT_EQ(file.getError(), ENOENT);
}

// Holders of the lock take turns, across processes; the lock goes with the
// holder, however it ends.
TEST_F(DurableFileTest, LockIsHeldByOneHolderAtATime) {
    // Whether another process could take the lock now, without waiting.
    auto othersCanLock = [&]() {
        const pid_t child = fork();
        if (child == 0) {
            // flock() belongs to the open file description, so the child opens the lock file
            // itself; a descriptor inherited from the parent would share the parent's lock.
            // Without O_CREAT, a missing lock file counts as not lockable.
            const int fd = open((path.string() + ".lock").c_str(), O_RDWR);
            // LOCK_NB makes a held lock fail at once instead of blocking the test. A lock taken
            // here ends with the child, so the probe leaves nothing held.
            _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    {
        DurableFile file(path.string());
        ASSERT_EQ(file.lock(), 0) << "the folders are made for the lock file";
        EXPECT_EQ(file.lock(), 0) << "taken twice by its holder";
        EXPECT_FALSE(othersCanLock());
        // One unlock() is enough after two lock() calls: the lock is not counted.
        file.unlock();
        EXPECT_TRUE(othersCanLock());
        ASSERT_EQ(file.lock(), 0);
        EXPECT_FALSE(othersCanLock());
    }
    EXPECT_TRUE(othersCanLock()) << "released when the file object ends";

    writeText(workDir / "in-the-way", "a file, not a folder");
    DurableFile blocked((workDir / "in-the-way" / "state.txt").string());
    EXPECT_EQ(blocked.lock(), -1);
    EXPECT_EQ(blocked.getFailure(), Failure::CREATE_FOLDER);
}

TEST_F(DurableFileTest, StaleTemporariesOfDeadProcessesAreRemoved) {
    const pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) {
        _exit(0);
    }
    // Until it is waited for, an ended child stays a zombie and its id still exists; only after
    // this does the id belong to no process.
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string deadOne = path.string() + ".tmp-" + std::to_string(dead);
    const std::string liveOne = path.string() + ".tmp-" + std::to_string(getpid());
    const std::string otherFile = (folder / "other.txt.tmp-1").string();
    const std::string notAPid = path.string() + ".tmp-x";
    // Only the first should go: the second carries the id of this running process, the third
    // belongs to another file, and the fourth does not end in a number.
    for (const std::string& name : {deadOne, liveOne, otherFile, notAPid}) {
        writeText(name, "partial");
    }
    DurableFile(path.string()).removeStaleTemporaries();
    EXPECT_FALSE(fs::exists(deadOne));
    EXPECT_TRUE(fs::exists(liveOne));
    EXPECT_TRUE(fs::exists(otherFile));
    EXPECT_TRUE(fs::exists(notAPid));
}

} // namespace
} // namespace tq::test
