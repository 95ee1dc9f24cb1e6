/*
 * Runs the catch records against real files, folders and processes: what is written, what is read
 * back, what is refused and where a refused file goes. A Records object plays the part of one game
 * session, which typically loads, adds catches and saves, and the file is then compared as exact
 * text. Several tests also count log messages, because the same trouble should not be reported
 * again and again. Forked children cover kills, two writers at once and missing rights; they leave
 * through _exit, so that they do not go on into the rest of the test program.
 */
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "game/Records.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

namespace fs = std::filesystem;

// Makes the folders first and replaces what the file held. Binary mode keeps the bytes as given,
// which matters for the contents with zero bytes and carriage returns.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class RecordsTest : public EngineTest {
protected:
    // The base fixture goes first: it provides dataDir and logs the managers' start lines, which
    // are counted here so that recordsLog can skip them. The records file itself is not created.
    void SetUp() override {
        EngineTest::SetUp();
        file = dataDir / "tesselink" / "records.txt";
        startLines = logMessages().size();
    }

    // What the records logged, without the managers' start lines.
    std::vector<std::string> recordsLog() const { return messagesSince(startLines); }

    // Searches the whole log from its beginning, so in a test with several rounds the counts add
    // up. A message counts once however often it contains the text.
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
    // XDG_DATA_HOME wins when it is an absolute path. Unset, empty or relative, it gives way to
    // HOME with .local/share below it, and a HOME that is unset or relative leaves an empty path,
    // which means no file at all.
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
        // A std::string must not be built from a null pointer, so unset variables get a word of
        // their own in the trace.
        SCOPED_TRACE(std::string(c.data ? c.data : "(unset)") + " " +
                     (c.home ? c.home : "(unset)"));
        c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(Records::defaultPath(), c.path);
    }
}

// Three sessions in a row on one file. The first records two Guppies, of 7 and 11 inches, and a
// tuna, which gives a count of 2, a longest of 11 and a total of 3. The second adds a Guppy of 4,
// which raises the count but leaves the longest at 11, and an Eel, so the third reads a total of
// 5.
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
        // The mask leaves out the special bits that a folder may inherit, so that just the read,
        // write and search rights are compared.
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
    // Nothing but the records file and its lock file is left in the folder.
    std::set<std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path())) {
        entries.insert(entry.path().filename().string());
    }
    EXPECT_EQ(entries, (std::set<std::string>{"records.txt", "records.txt.lock"}));
    // An ordinary run of loads and saves logs nothing.
    EXPECT_TRUE(recordsLog().empty());
}

// Shows what the reader leaves to the writer of the file. Boot comes first in the file but
// Ampersalmon first in the list, so species are held by name. Boot and Bluefish both reach 14, and
// Bluefish wins by coming first in that order. The total still has to add up: 2 + 1 + 4 = 7.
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

// The sound line is written for a muted game alone, between the species and the total. A file
// without it reads as sound on, and a game with sound on gives back the same text byte for byte.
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
    // A refused text returns -1, gives its reason in the second argument and leaves the object as
    // it was. An accepted one replaces everything, the mute included, as the next text shows.
    EXPECT_EQ(again.fromText("tesselink-records 1\nsound off\nsound off\ntotal 0\n", why), -1);
    EXPECT_NE(why.find("set twice"), std::string::npos) << why;
    EXPECT_TRUE(again.isMuted()) << "unchanged by a refused text";
    EXPECT_EQ(again.fromText("tesselink-records 1\ntotal 0\n", why), 0);
    EXPECT_FALSE(again.isMuted());
}

// Guppy starts exactly at both limits, so one more catch would go past them. A count of 1000000001
// in the file would make the next load refuse it, and all the records would be moved aside.
// Lengths are brought into range too: 20000 becomes 10000 and -3 becomes 0.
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
    // Has no total line and is therefore itself a file cut short, which is how one case uses it.
    // Others add an ending with a single mistake.
    const std::string good = "tesselink-records 1\nfish 2 11 Guppy\n";
    // The garbage gives its length, 15, because a plain C string would end at the first zero byte,
    // and it is split after \x7f because the E that follows would be read as another hex digit.
    // The huge length is 2^32 + 11, which would look like a fair 11 if it were cut to 32 bits; the
    // huge count does not fit into 64 bits.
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
        // Starts each case with an empty folder. Otherwise the .broken file of the case before
        // would take the name, and this one would move to .broken-2.
        fs::remove_all(file.parent_path());
        writeText(file, c.content);
        const std::size_t before = logMessages().size();
        Records records(file.string());
        EXPECT_EQ(records.load(), -1);
        EXPECT_TRUE(records.getSpecies().empty());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(readFile(file.string() + ".broken"), c.content) << "kept as it was";
        const std::vector<std::string> logged = messagesSince(before);
        // One message per refused file, and it must name the place where the player can find it.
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
    // Creating a folder below the path makes records.txt itself a directory. It has to be moved
    // with its contents, not emptied.
    fs::create_directories(file / "inside");
    Records records(file.string());
    EXPECT_EQ(records.load(), -1);
    EXPECT_TRUE(fs::is_directory(file.string() + ".broken/inside"));
    EXPECT_EQ(countLogContaining("is not a regular file; moved aside"), 1);

    // A pipe would block a plain open until someone writes to it.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    // The same object loads again. The plain .broken name is taken by the directory, so the pipe
    // gets the suffix -2.
    EXPECT_EQ(records.load(), -1);
    EXPECT_EQ(fs::status(file.string() + ".broken-2").type(), fs::file_type::fifo);
    records.add("Boot", 9);
    EXPECT_EQ(records.save(), 0);
    EXPECT_TRUE(fs::is_regular_file(file));
}

// Each round damages the file anew and loads it, which moves it to the first free name: .broken,
// then -2, then -3. The first copy keeps its contents through all of them.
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
    // Nothing exists at the path, so the load counts as a first run and succeeds. The trouble
    // shows when a save tries to make the folder: each of the three returns -1, but the log names
    // the cause once.
    EXPECT_EQ(records.load(), 0);
    for (int i = 0; i < 3; ++i) {
        records.add("Guppy", 5 + i);
        EXPECT_EQ(records.save(), -1);
    }
    EXPECT_EQ(countLogContaining("Records: cannot create the folder"), 1);
    EXPECT_EQ(records.find("Guppy")->count, 3) << "kept in memory";
    EXPECT_EQ(readFile(dataDir / "tesselink"), "not a folder");
}

// With no folder to use the path is empty. Saves return -1, catches are still counted in memory,
// and the reason is logged at the first chance and not repeated.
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
    // The number of a catch alone decides its species and length, so any total stands for one
    // exact history. Number 3, for example, is an Eel of 3 + 111 % 97 = 17 inches. Lengths run
    // from 3 to 99.
    auto catchNumber = [&](Records& records, long long i) {
        records.add(names[i % 5], static_cast<int>(3 + (i * 37) % 97));
    };
    // Rebuilds the text that the file must hold after that many catches, without touching the
    // disk.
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
            // Goes on with the number after the last saved catch, so all the children together
            // write one single history. The loop has no end of its own; the kill is its way out,
            // and the exit codes 3 and 4 tell a failed load from a failed save.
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
        // Collects the child before the file is read, so that it can no longer change the file. A
        // child that ended by itself means a failed load or save, not a kill.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

        // A missing file is fine until a first save has been seen. After that it would mean that a
        // kill lost the records.
        if (!fs::exists(file)) {
            ASSERT_EQ(previous, 0) << "round " << round;
            continue;
        }
        const std::string text = readFile(file);
        Records seen;
        std::string why;
        ASSERT_EQ(seen.fromText(text, why), 0) << "round " << round << ": " << why << "\n" << text;
        ASSERT_GE(seen.getTotal(), previous);
        // Being readable is not enough: the text must match the history for its total to the byte.
        // The total may not fall from round to round either, since a finished save has to last.
        ASSERT_EQ(text, after(seen.getTotal())) << "round " << round;
        changes += seen.getTotal() != previous ? 1 : 0;
        previous = seen.getTotal();
    }
    EXPECT_GE(changes, 25);

    // This last load also has to clear away a temporary file that the final kill may have left, so
    // the folder is listed after it.
    Records next(file.string());
    EXPECT_EQ(next.load(), 0);
    EXPECT_EQ(next.getTotal(), previous);
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "records.txt" || name == "records.txt.lock") << name << " left behind";
    }
}

// Two games sharing the file: each save adds that game's catches since its
// last save to whatever the other one wrote in the meantime.
TEST_F(RecordsTest, TwoGamesAtOnceKeepEveryCatch) {
    Records window(file.string());
    Records terminal(file.string());
    // Both load before there is a file, so neither starts out with the other's catches.
    ASSERT_EQ(window.load(), 0);
    ASSERT_EQ(terminal.load(), 0);
    window.add("Guppy", 5);
    ASSERT_EQ(window.save(), 0);
    terminal.add("Guppy", 9);
    terminal.add("Eel", 12);
    // The setting is saved with the terminal's catches, but the window's next save writes its own,
    // with the sound on. That is why the line is missing from the file until the terminal saves
    // again.
    terminal.setMuted(true);
    ASSERT_EQ(terminal.save(), 0);
    window.add("Guppy", 7);
    ASSERT_EQ(window.save(), 0);
    // Each game now shows both games' catches, with its own sound setting.
    EXPECT_EQ(readFile(file), "tesselink-records 1\nfish 1 12 Eel\nfish 3 9 Guppy\ntotal 4\n");
    EXPECT_EQ(window.getTotal(), 4);
    EXPECT_EQ(terminal.getTotal(), 3) << "until its next save";
    // Saves without a new catch. It still takes in the window's second Guppy, which lifts the
    // terminal's total from 3 to 4, and adds nothing twice.
    ASSERT_EQ(terminal.save(), 0);
    EXPECT_EQ(terminal.getTotal(), 4);
    EXPECT_TRUE(terminal.isMuted());
    EXPECT_EQ(readFile(file), "tesselink-records 1\nfish 1 12 Eel\nfish 3 9 Guppy\n"
                              "sound off\ntotal 4\n");

    // Two processes saving after every catch, as fast as they can.
    const int catches = 300;
    pid_t children[2];
    // Each child catches a species of its own, so a save that overwrote the other's work would
    // show in that species' count. The lengths repeat from 0 to 39, which makes 39 the longest for
    // both.
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            Records game(file.string());
            if (game.load() != 0) {
                _exit(3);
            }
            for (int i = 0; i < catches; ++i) {
                game.add(c == 0 ? "Boot" : "Bluefish", i % 40);
                if (game.save() != 0) {
                    _exit(4);
                }
            }
            // Without this exit the child would stay in the loop and fork a further writer.
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    Records after(file.string());
    ASSERT_EQ(after.load(), 0);
    // The four catches from before plus 300 from each process make 604.
    EXPECT_EQ(after.getTotal(), 4 + 2 * catches);
    EXPECT_EQ(after.find("Boot")->count, catches);
    EXPECT_EQ(after.find("Bluefish")->count, catches);
    EXPECT_EQ(after.find("Boot")->longest, 39);
}

// The writer keeps to what the reader accepts: as many species as it reads,
// names it can read back.
TEST_F(RecordsTest, WriterStopsAtTheReadersLimits) {
    Records records(file.string());
    // Offers one species more than the limit. With numbers 1000 to 1100 the last name, 'Fish
    // 1100', is the one left out, and the log says so once.
    for (int i = 0; i <= Records::MAX_SPECIES; ++i) {
        records.add("Fish " + std::to_string(1000 + i), i);
    }
    records.add(std::string(Records::MAX_NAME + 1, 'x'), 3);
    records.add("Tab\tfish", 3);
    EXPECT_EQ(records.getSpecies().size(), static_cast<std::size_t>(Records::MAX_SPECIES));
    ASSERT_EQ(records.save(), 0);
    Records again(file.string());
    EXPECT_EQ(again.load(), 0) << readFile(file);
    EXPECT_EQ(again.getSpecies().size(), static_cast<std::size_t>(Records::MAX_SPECIES));
    EXPECT_EQ(again.find("Fish 1100"), nullptr);
    EXPECT_EQ(countLogContaining("Records: 'Fish 1100' is not recorded"), 1);

    // Two games' new species together pass the limit: the later one waits outside.
    fs::remove(file);
    Records first(file.string());
    // Starts at 1 and so fills all places but one. Both games then know the same species and each
    // sees a single free place.
    for (int i = 1; i < Records::MAX_SPECIES; ++i) {
        first.add("Fish " + std::to_string(2000 + i), i);
    }
    ASSERT_EQ(first.save(), 0);
    Records second(file.string());
    ASSERT_EQ(second.load(), 0);
    first.add("Zander", 30);
    ASSERT_EQ(first.save(), 0);
    // Yak still fits into the second game's own list, but Zander has taken the last place in the
    // file by the time the two are merged. The longer 'Fish 2001' must get through all the same,
    // because a known species needs no new place.
    second.add("Yak", 20);
    second.add("Fish 2001", 70);
    ASSERT_EQ(second.save(), 0);
    ASSERT_EQ(again.load(), 0) << readFile(file);
    EXPECT_EQ(again.getSpecies().size(), static_cast<std::size_t>(Records::MAX_SPECIES));
    EXPECT_NE(again.find("Zander"), nullptr);
    EXPECT_EQ(again.find("Yak"), nullptr);
    EXPECT_EQ(again.find("Fish 2001")->longest, 70);
    EXPECT_EQ(countLogContaining("Records: 'Yak' is not recorded"), 1);
}

// A damaged file that cannot be moved aside is all that is left of the
// player's records: it is never written over, and the player is told.
TEST_F(RecordsTest, DamagedFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    // Breaks off inside a name, yet the count and length before it could still be read by a
    // person, so the bytes have to survive.
    const std::string damaged = "tesselink-records 1\nfish 2 11 Gup";
    for (bool atLoad : {true, false}) {
        SCOPED_TRACE(atLoad ? "damaged before the load" : "damaged before a save");
        fs::remove_all(file.parent_path());
        // Takes the plain .broken name and the suffixes -2 to -100, which leaves no name free for
        // moving the file aside.
        for (int n = 1; n <= 100; ++n) {
            writeText(file.string() + ".broken" + (n == 1 ? "" : "-" + std::to_string(n)), "old");
        }
        writeText(file, atLoad ? damaged : "tesselink-records 1\nfish 2 11 Guppy\ntotal 2\n");
        Records records(file.string());
        EXPECT_EQ(records.load(), atLoad ? -1 : 0);
        if (!atLoad) {
            EXPECT_EQ(records.getNotice(), "");
            // Damages the file after a good load, so that a save is the first to come upon it when
            // it reads the file for merging.
            writeText(file, damaged);
        }
        records.add("Eel", 9);
        EXPECT_EQ(records.save(), -1);
        // The second try must fail like the first. Giving up on the damaged file after one refusal
        // would write over it.
        records.add("Eel", 10);
        EXPECT_EQ(records.save(), -1);
        EXPECT_EQ(readFile(file), damaged);
        EXPECT_EQ(records.find("Eel")->count, 2) << "kept in memory";
        EXPECT_NE(records.getNotice().find("kept in memory"), std::string::npos)
            << records.getNotice();
        // The log is kept across both rounds, so the counts are 1 and then 2. Within a round, the
        // repeated failures add one message between them.
        EXPECT_EQ(countLogContaining("could not be moved aside (too many moved aside already); "
                                     "it is left as it is"),
                  atLoad ? 1 : 2);
    }
}

// A moved-aside file is named for the player once, by the run that moved it.
TEST_F(RecordsTest, MovedAsideFileIsNamedInTheNotice) {
    writeText(file, "junk\n");
    Records records(file.string());
    EXPECT_EQ(records.load(), -1);
    EXPECT_EQ(records.getNotice(), "Damaged records moved to records.txt.broken; starting fresh");
    // The file is gone from its place by now, so this run starts like a first one, with nothing to
    // tell the player.
    Records next(file.string());
    EXPECT_EQ(next.load(), 0);
    EXPECT_EQ(next.getNotice(), "");
}

// Once the new file is renamed into place the records are saved, even when
// the folder then cannot be synced.
TEST_F(RecordsTest, SavedWhenOnlyTheFolderCannotBeSynced) {
    Records records(file.string());
    records.add("Guppy", 4);
    ASSERT_EQ(records.save(), 0);
    // The rights are given up in a child, so that the test process keeps its own. The child
    // inherits the records with their first catch already saved.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As a user without the right to list the folder: root gives up the
        // capabilities that bypass permissions.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // This version of the call spreads the capability bits over two elements of 32 bits each.
        // Both bits cleared below have numbers under 32 and so lie in the first element.
        __user_cap_data_struct data[2] = {};
        if (syscall(SYS_capget, &header, data) != 0) {
            _exit(10);
        }
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            data[0].effective &= ~(1u << cap);
        }
        // Mode 0300 lets the owner write to and pass through the folder but not read it. Files can
        // still be created and renamed in it, while opening the folder itself for the sync fails.
        if (syscall(SYS_capset, &header, data) != 0 ||
            chmod(file.parent_path().c_str(), 0300) != 0) {
            _exit(11);
        }
        records.add("Guppy", 8);
        const int saved = records.save();
        // Success here means that the save returned 0 and left no notice for the player. The codes
        // 10 and 11 stand for a failed preparation, 12 for a wrong result.
        _exit(saved == 0 && records.getNotice().empty() ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The mode set by the child stays on the folder after it ends, so the rights are given back
    // before anything else needs them.
    fs::permissions(file.parent_path(), fs::perms::owner_all);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile(file), "tesselink-records 1\nfish 2 8 Guppy\ntotal 2\n");
    EXPECT_EQ(countLogContaining("but its folder could not be synced (Permission denied)"), 1);
    EXPECT_EQ(countLogContaining("kept in memory"), 0);
}

} // namespace
} // namespace tq::test
