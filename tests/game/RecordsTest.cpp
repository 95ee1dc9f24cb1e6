#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "game/Records.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class RecordsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        file = dataDir / "tesselink" / "records.txt";
        startLines = logMessages().size();
    }

    // What the records logged, without the managers' start lines.
    std::vector<std::string> recordsLog() const { return messagesSince(startLines); }

    int countLogContaining(const std::string& part) const {
        int count = 0;
        for (const std::string& m : logMessages()) {
            count += m.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    fs::path file;
    std::size_t startLines = 0;
};

TEST_F(RecordsTest, DefaultPathFollowsXdgDataHomeThenHome) {
    struct Case {
        const char* data; // nullptr: unset
        const char* home;
        std::string path;
    };
    const Case cases[] = {
        {"/srv/data", "/home/ann", "/srv/data/tesselink/records.txt"},
        {"", "/home/ann", "/home/ann/.local/share/tesselink/records.txt"},
        {nullptr, "/home/ann", "/home/ann/.local/share/tesselink/records.txt"},
        // Relative folders are not trusted: they would depend on the working directory.
        {"data", "/home/ann", "/home/ann/.local/share/tesselink/records.txt"},
        {nullptr, "home", ""},
        {nullptr, nullptr, ""},
        {"/srv/data", nullptr, "/srv/data/tesselink/records.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data ? c.data : "(unset)") + " " +
                     (c.home ? c.home : "(unset)"));
        c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(Records::defaultPath(), c.path);
    }
}

TEST_F(RecordsTest, WrittenReadBackAndMergedAcrossSessions) {
    {
        Records first(file.string());
        EXPECT_EQ(first.load(), 0); // no file yet
        EXPECT_EQ(first.best(), nullptr);
        first.add("Guppy", 7);
        first.add("Yellowfin Tuna", 80);
        first.add("Guppy", 11);
        ASSERT_EQ(first.save(), 0);
    }
    // Folders made for the records are the user's own.
    for (const fs::path& folder : {file.parent_path(), dataDir}) {
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all)
            << folder;
    }
    EXPECT_EQ(readFile(file), "tesselink-records 1\n"
                              "fish 2 11 Guppy\n"
                              "fish 1 80 Yellowfin Tuna\n"
                              "total 3\n");
    Records second(file.string());
    ASSERT_EQ(second.load(), 0);
    second.add("Guppy", 4);
    second.add("Eel", 12);
    ASSERT_EQ(second.save(), 0);

    Records third(file.string());
    ASSERT_EQ(third.load(), 0);
    ASSERT_EQ(third.getSpecies().size(), 3u);
    EXPECT_EQ(third.find("Guppy")->count, 3);
    EXPECT_EQ(third.find("Guppy")->longest, 11);
    EXPECT_EQ(third.find("Eel")->count, 1);
    EXPECT_EQ(third.find("Yellowfin Tuna")->longest, 80);
    EXPECT_EQ(third.find("Boot"), nullptr);
    EXPECT_EQ(third.getTotal(), 5);
    EXPECT_EQ(third.best()->name, "Yellowfin Tuna");
    // Nothing but the records file is left in the folder.
    int entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path().filename(), "records.txt");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(recordsLog().empty());
}

TEST_F(RecordsTest, HandWrittenVariantsStillRead) {
    // Any order of species, a zero length, a tie for the best (the first name wins).
    writeText(file, "tesselink-records 1\n"
                    "fish 2 14 Boot\n"
                    "fish 1 0 Ampersalmon\n"
                    "fish 4 14 Bluefish\n"
                    "total 7\n");
    Records records(file.string());
    ASSERT_EQ(records.load(), 0);
    EXPECT_EQ(records.getTotal(), 7);
    EXPECT_EQ(records.getSpecies().front().name, "Ampersalmon");
    EXPECT_EQ(records.best()->name, "Bluefish");
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(RecordsTest, MutedSoundIsKeptWithTheRecordsAndOldFilesReadAsSoundOn) {
    const std::string old = "tesselink-records 1\nfish 2 14 Boot\ntotal 2\n";
    writeText(file, old);
    Records records(file.string());
    ASSERT_EQ(records.load(), 0);
    EXPECT_FALSE(records.isMuted());
    EXPECT_EQ(records.toText(), old) << "sound on writes the file as it always was";

    records.setMuted(true);
    ASSERT_EQ(records.save(), 0);
    EXPECT_EQ(readFile(file), "tesselink-records 1\nfish 2 14 Boot\nsound off\ntotal 2\n");
    Records again(file.string());
    ASSERT_EQ(again.load(), 0);
    EXPECT_TRUE(again.isMuted());
    EXPECT_EQ(again.getTotal(), 2);

    std::string why;
    EXPECT_EQ(again.fromText("tesselink-records 1\nsound off\nsound off\ntotal 0\n", why), -1);
    EXPECT_NE(why.find("set twice"), std::string::npos) << why;
    EXPECT_TRUE(again.isMuted()) << "unchanged by a refused text";
    EXPECT_EQ(again.fromText("tesselink-records 1\ntotal 0\n", why), 0);
    EXPECT_FALSE(again.isMuted());
}

TEST_F(RecordsTest, CountsAndLengthsStopAtTheirLimitsSoTheFileStaysReadable) {
    writeText(file, "tesselink-records 1\nfish 1000000000 10000 Guppy\ntotal 1000000000\n");
    Records records(file.string());
    ASSERT_EQ(records.load(), 0);
    records.add("Guppy", 20000);
    records.add("Eel", -3);
    ASSERT_EQ(records.save(), 0);
    Records again(file.string());
    ASSERT_EQ(again.load(), 0);
    EXPECT_EQ(again.find("Guppy")->count, Records::MAX_COUNT);
    EXPECT_EQ(again.find("Guppy")->longest, Records::MAX_LENGTH);
    EXPECT_EQ(again.find("Eel")->longest, 0);
}

TEST_F(RecordsTest, MalformedFileIsMovedAsideAndPlayStartsEmpty) {
    struct Case {
        const char* name;
        std::string content;
    };
    const std::string good = "tesselink-records 1\nfish 2 11 Guppy\n";
    const Case cases[] = {
        {"garbage", std::string("\x7f"
                                "ELF\x02\x01\x01\0\0\0junk\n",
                                15)},
        {"empty", ""},
        {"other header", "tesselink-records 2\ntotal 0\n"},
        {"truncated line", good + "fish 1 8"},
        {"truncated after a line", good},
        {"missing name", "tesselink-records 1\nfish 2 11\ntotal 2\n"},
        {"negative length", "tesselink-records 1\nfish 2 -11 Guppy\ntotal 2\n"},
        {"negative count", "tesselink-records 1\nfish -2 11 Guppy\ntotal -2\n"},
        {"zero count", "tesselink-records 1\nfish 0 11 Guppy\ntotal 0\n"},
        {"huge count", "tesselink-records 1\nfish 99999999999999999999 11 Guppy\n"
                       "total 99999999999999999999\n"},
        {"count over the limit", "tesselink-records 1\nfish 1000000001 11 Guppy\n"
                                 "total 1000000001\n"},
        {"huge length", "tesselink-records 1\nfish 2 4294967307 Guppy\ntotal 2\n"},
        {"length over the limit", "tesselink-records 1\nfish 2 10001 Guppy\ntotal 2\n"},
        {"plus sign", "tesselink-records 1\nfish +2 11 Guppy\ntotal 2\n"},
        {"wrong total", good + "total 3\n"},
        {"line after the total", good + "total 2\nfish 1 8 Eel\n"},
        {"species twice", good + "fish 1 8 Guppy\ntotal 3\n"},
        {"control character", "tesselink-records 1\nfish 2 11 Gup\x1bpy\ntotal 2\n"},
        {"carriage returns", "tesselink-records 1\r\nfish 2 11 Guppy\r\ntotal 2\r\n"},
        {"unknown line", good + "shark 1 300 Jaws\ntotal 2\n"},
        {"too large", "tesselink-records 1\n" + std::string(70000, '#') + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file.parent_path());
        writeText(file, c.content);
        const std::size_t before = logMessages().size();
        Records records(file.string());
        EXPECT_EQ(records.load(), -1);
        EXPECT_TRUE(records.getSpecies().empty());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(readFile(file.string() + ".broken"), c.content) << "kept as it was";
        const std::vector<std::string> logged = messagesSince(before);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("moved aside to '" + file.string() + ".broken'"),
                  std::string::npos)
            << logged[0];
        // Play goes on: the next catch starts a fresh file.
        records.add("Eel", 9);
        EXPECT_EQ(records.save(), 0);
        EXPECT_EQ(readFile(file), "tesselink-records 1\nfish 1 9 Eel\ntotal 1\n");
    }
}

TEST_F(RecordsTest, DirectoryOrPipeInItsPlaceIsMovedAsideToo) {
    fs::create_directories(file / "inside");
    Records records(file.string());
    EXPECT_EQ(records.load(), -1);
    EXPECT_TRUE(fs::is_directory(file.string() + ".broken/inside"));
    EXPECT_EQ(countLogContaining("is not a regular file; moved aside"), 1);

    // A pipe would block a plain open until someone writes to it.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(records.load(), -1);
    EXPECT_EQ(fs::status(file.string() + ".broken-2").type(), fs::file_type::fifo);
    records.add("Boot", 9);
    EXPECT_EQ(records.save(), 0);
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(RecordsTest, EarlierBadFilesAreNeverOverwritten) {
    for (int round = 1; round <= 3; ++round) {
        writeText(file, "bad " + std::to_string(round));
        Records(file.string()).load();
    }
    EXPECT_EQ(readFile(file.string() + ".broken"), "bad 1");
    EXPECT_EQ(readFile(file.string() + ".broken-2"), "bad 2");
    EXPECT_EQ(readFile(file.string() + ".broken-3"), "bad 3");
}

TEST_F(RecordsTest, FolderThatCannotBeWrittenIsLoggedOnce) {
    // A file where the folder should be: nothing can be created under it.
    writeText(dataDir / "tesselink", "not a folder");
    Records records(file.string());
    EXPECT_EQ(records.load(), 0);
    for (int i = 0; i < 3; ++i) {
        records.add("Guppy", 5 + i);
        EXPECT_EQ(records.save(), -1);
    }
    EXPECT_EQ(countLogContaining("Records: cannot create the folder"), 1);
    EXPECT_EQ(records.find("Guppy")->count, 3) << "kept in memory";
    EXPECT_EQ(readFile(dataDir / "tesselink"), "not a folder");
}

TEST_F(RecordsTest, WithoutAHomeRecordsLiveInMemoryOnly) {
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    Records records = Records::openDefault();
    EXPECT_EQ(records.getPath(), "");
    records.add("Eel", 12);
    EXPECT_EQ(records.save(), -1);
    EXPECT_EQ(records.save(), -1);
    EXPECT_EQ(records.find("Eel")->count, 1);
    EXPECT_EQ(countLogContaining("HOME is not set"), 1);
    EXPECT_EQ(recordsLog().size(), 1u);
}

// A run killed while it saves leaves either the old or the new records, and
// the next run clears the temporary file it left behind.
TEST_F(RecordsTest, KilledWhileSavingLeavesTheOldOrTheNewRecords) {
    const char* names[] = {"Guppy", "Ampersalmon", "Bluefish", "Eel", "Yellowfin Tuna"};
    auto catchNumber = [&](Records& records, long long i) {
        records.add(names[i % 5], static_cast<int>(3 + (i * 37) % 97));
    };
    auto after = [&](long long catches) {
        Records records;
        for (long long i = 0; i < catches; ++i) {
            catchNumber(records, i);
        }
        return records.toText();
    };

    std::mt19937 random(13);
    // A save takes a few milliseconds (two syncs): kills land before, during
    // and between saves.
    std::uniform_int_distribution<int> wait(0, 60000);
    long long previous = 0;
    int changes = 0;
    // Rounds go on until enough kills fell after some saves (a sanitizer build
    // forks and saves more slowly).
    for (int round = 0; round < 400 && (round < 60 || changes < 25); ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Records records(file.string());
            if (records.load() != 0) {
                _exit(3);
            }
            for (long long i = records.getTotal();; ++i) {
                catchNumber(records, i);
                if (records.save() != 0) {
                    _exit(4);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        if (!fs::exists(file)) {
            ASSERT_EQ(previous, 0) << "round " << round;
            continue;
        }
        const std::string text = readFile(file);
        Records seen;
        std::string why;
        ASSERT_EQ(seen.fromText(text, why), 0) << "round " << round << ": " << why << "\n" << text;
        ASSERT_GE(seen.getTotal(), previous);
        ASSERT_EQ(text, after(seen.getTotal())) << "round " << round;
        changes += seen.getTotal() != previous ? 1 : 0;
        previous = seen.getTotal();
    }
    EXPECT_GE(changes, 25);

    Records next(file.string());
    EXPECT_EQ(next.load(), 0);
    EXPECT_EQ(next.getTotal(), previous);
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path().filename(), "records.txt") << "left behind";
    }
}

} // namespace
} // namespace tq::test
