/*
 * Writes, reads, moves aside and locks save files in the test's work directory. An operation
 * returns 0 or -1, and after a failure the SaveFile object holds the reason, which the tests
 * compare along with the log. The file system is checked as well, to show what was really left on
 * disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/resources/SaveFile.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

namespace fs = std::filesystem;
using Failure = SaveFile::Failure;

class SaveFileTest : public EngineTest {};

TEST_F(SaveFileTest, ReplacedContentReadsBackWithinItsCap) {
    // Neither folder has been made yet, so the first replace has to create both.
    const fs::path path = workDir / "saves" / "deeper" / "game.txt";
    const std::size_t before = logMessages().size();
    SaveFile file(path.string());
    // Starts with text in it to show that a failed read empties the string instead of leaving
    // stale content.
    std::string content = "left over";
    ASSERT_EQ(file.read(content, 100), -1);
    EXPECT_EQ(file.getFailure(), Failure::MISSING);
    EXPECT_EQ(content, "");

    ASSERT_EQ(file.replace("first\n"), 0);
    ASSERT_EQ(file.replace("second\n"), 0);
    EXPECT_EQ(file.getFailure(), Failure::NONE);
    EXPECT_EQ(file.getError(), 0);
    // "second\n" is 7 bytes long: a cap of 7 still accepts it, and the cap of 6 below refuses it.
    ASSERT_EQ(file.read(content, 7), 0);
    EXPECT_EQ(content, "second\n");
    EXPECT_EQ(readFile(path), "second\n");

    ASSERT_EQ(file.read(content, 6), -1);
    EXPECT_EQ(file.getFailure(), Failure::TOO_LARGE);
    // A file not written yet is where every game starts: only the cap is logged.
    EXPECT_EQ(messagesSince(before),
              std::vector<std::string>{"SaveFile: '" + path.string() + "' is too large."});
}

// Each failure reaches the game as its own reason, logged under the save
// file's name unless the game words it itself.
TEST_F(SaveFileTest, FailuresAreNamedAndLoggedUnlessTheGameReportsThem) {
    const auto readIt = [](SaveFile& file) {
        std::string text;
        return file.read(text, 100);
    };
    const auto replaceIt = [](SaveFile& file) { return file.replace("x\n"); };
    const auto moveIt = [](SaveFile& file) {
        std::string aside;
        return file.moveAside(aside);
    };
    struct Case {
        const char* name;
        fs::path path;
        std::function<void()> setUp;
        std::function<int(SaveFile&)> act;
        Failure failure;
        const char* logged; // after "SaveFile: '<path>' "
    };
    // The words in brackets are the system's own error texts, so these rows depend on the platform
    // and on an English locale.
    const Case cases[] = {
        {"a folder in the file's place", workDir / "a" / "game.txt",
         [&] { fs::create_directories(workDir / "a" / "game.txt"); }, readIt, Failure::NOT_REGULAR,
         "is not a regular file."},
        {"a file where the folder should be", workDir / "b" / "game.txt",
         [&] { std::ofstream(workDir / "b") << "x"; }, replaceIt, Failure::CREATE_FOLDER,
         "cannot create the folder (Not a directory)."},
        {"nothing to move aside", workDir / "c.txt", [] {}, moveIt, Failure::MOVE_ASIDE,
         "cannot be moved aside (No such file or directory)."},
    };
    for (const Case& c : cases) {
        c.setUp();
        // Runs twice on one set-up, so a failed attempt must leave the disk in a state where the
        // next fails the same way.
        for (bool logged : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (logged ? ", logged" : ", not logged"));
            SaveFile file(c.path.string());
            file.setLogged(logged);
            const std::size_t before = logMessages().size();
            EXPECT_EQ(c.act(file), -1);
            EXPECT_EQ(file.getFailure(), c.failure);
            const std::string line = "SaveFile: '" + c.path.string() + "' " + c.logged;
            // Turning the log off silences only the message; the return value and the reason,
            // checked above, stay the same.
            EXPECT_EQ(messagesSince(before),
                      logged ? std::vector<std::string>{line} : std::vector<std::string>{});
        }
    }
}

TEST_F(SaveFileTest, ADamagedFileIsMovedAsideNeverOverAnEarlierOne) {
    const fs::path path = workDir / "game.txt";
    SaveFile file(path.string());
    std::string aside;
    // The second round finds "game.txt.broken" taken and must move on to "-2". Each round writes
    // the file anew, since moving it aside removed it.
    for (const char* expected : {"game.txt.broken", "game.txt.broken-2"}) {
        ASSERT_EQ(file.replace("damaged\n"), 0);
        ASSERT_EQ(file.moveAside(aside), 0);
        EXPECT_EQ(fs::path(aside).filename(), expected);
        EXPECT_EQ(readFile(aside), "damaged\n");
        EXPECT_FALSE(fs::exists(path));
    }
    // The lock is on a file of its own: taken and given back, it leaves the
    // saved content alone.
    ASSERT_EQ(file.lock(), 0);
    EXPECT_TRUE(fs::exists(workDir / "game.txt.lock"));
    file.unlock();
    // The last round moved the file away, so it would exist here only if locking had created it.
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
} // namespace tq::test
