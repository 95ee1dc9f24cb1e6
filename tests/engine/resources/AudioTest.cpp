/*
 * Loads sounds and music into the ResourceManager singleton, looks them up by label, plays and
 * stops them, and switches the backend that does the playing. Log checks note the current length
 * of the log and compare the lines added after it, so wording, order and number of messages all
 * count. Loads return 0 or -1, and a failed load must leave the count and the next free slot as
 * they were. Tests that replace the backend or change the environment variable use a fixture that
 * resets both before and after, because both outlive a single test in the process.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AudioChoice.h"
#include "engine/platform/NullAudioBackend.h"
#include "engine/resources/Music.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Sound.h"
#include "tests/support/ResourceTest.h"

namespace tq::test {
namespace {

// Ends in a slash because the tests append bare file names to it.
const std::string AUDIO = std::string(TQ_FIXTURES_DIR) + "/audio/";

using AudioTest = ResourceTest;

// Starts from the default choice, without TESSELINK_AUDIO, and goes back to
// it afterwards.
class AudioBackendTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // The text is copied at once: the pointer from getenv may stop being valid when the
        // environment is changed further down.
        const char* value = std::getenv("TESSELINK_AUDIO");
        if (value != nullptr) {
            saved = value;
        }
        // The variable goes before the backend is reset. A null backend means that the next use
        // chooses afresh, and that choice reads the variable.
        unsetenv("TESSELINK_AUDIO");
        platform::setAudioBackend(nullptr);
    }

    void TearDown() override {
        // Drops whatever backend the test installed, so that the next test does not inherit it.
        platform::setAudioBackend(nullptr);
        if (saved) {
            setenv("TESSELINK_AUDIO", saved->c_str(), 1);
        } else {
            // No saved value means the variable was absent at the start, so it is removed again
            // rather than set to an empty string.
            unsetenv("TESSELINK_AUDIO");
        }
        ResourceTest::TearDown();
    }

    // Stays without a value when the variable was not set; an empty string here means that it was
    // set but empty.
    std::optional<std::string> saved;
};

// Covers the plain path for both kinds of resource. They are counted apart: two sounds and one
// piece of music give counts of 2 and 1, not 3. The exact log lists hold no backend line, so the
// default choice has to stay silent.
TEST_F(AudioTest, SoundsAndMusicLoadAndPlayWithoutASoundCard) {
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string mono = AUDIO + "tone-mono.mp3";
    const std::string stereo = AUDIO + "tone-stereo.mp3";
    // Marks the end of the log, so that earlier lines, such as those from start-up, do not enter
    // the comparison.
    std::size_t before = logMessages().size();
    ASSERT_EQ(resources.loadSound(mono, "reel"), 0);
    // The order is fixed: the Sound object reports first, then the manager once it has accepted
    // the entry.
    EXPECT_EQ(messagesSince(before), (std::vector<std::string>{
                                         "Sound: Loaded '" + mono + "'",
                                         "ResourceManager: Loaded sound 'reel'.",
                                     }));
    before = logMessages().size();
    ASSERT_EQ(resources.loadMusic(stereo, "music"), 0);
    EXPECT_EQ(messagesSince(before), (std::vector<std::string>{
                                         "Music: Loaded '" + stereo + "'",
                                         "ResourceManager: Loaded music 'music'.",
                                     }));
    ASSERT_EQ(resources.loadSound(AUDIO + "tone.wav", "beep"), 0);
    EXPECT_EQ(resources.getSoundCount(), 2);
    EXPECT_EQ(resources.getMusicCount(), 1);

    Sound* reel = resources.getSound("reel");
    Music* music = resources.getMusic("music");
    ASSERT_NE(reel, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(reel->getLabel(), "reel");
    EXPECT_EQ(music->getLabel(), "music");
    // These calls have no result to check. They pass if playing twice, stopping twice and both
    // values of the argument run through without a crash.
    reel->play(false);
    reel->play(false); // restarts the one voice
    reel->stop();
    reel->stop();
    resources.getSound("beep")->play(true);
    music->play(true);
    music->play(true);
    music->stop();
    resources.getSound("beep")->stop();

    before = logMessages().size();
    // The labels are crossed on purpose: a sound's label must not be found among the music, nor
    // the other way round. A miss gives a null pointer and one log line.
    EXPECT_EQ(resources.getSound("music"), nullptr);
    EXPECT_EQ(resources.getMusic("reel"), nullptr);
    EXPECT_EQ(messagesSince(before), (std::vector<std::string>{
                                         "ResourceManager: Sound 'music' not found.",
                                         "ResourceManager: Music 'reel' not found.",
                                     }));
}

// Tries three bad files, each once as a sound and once as music, between two good loads. Every
// failure must return -1, log its two lines and leave no entry behind.
TEST_F(AudioTest, UnreadableFilesLogTwoMessagesAndTheNextLoadTakesTheSameSlot) {
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string good = AUDIO + "tone.wav";
    ASSERT_EQ(resources.loadSound(good, "first"), 0);
    // The same label may be used in both tables without a clash.
    ASSERT_EQ(resources.loadMusic(good, "first"), 0);

    for (const std::string name : {"missing.mp3", "corrupt.mp3", "id3-junk.mp3"}) {
        const std::string file = AUDIO + name;
        std::size_t before = logMessages().size();
        EXPECT_EQ(resources.loadSound(file, "bad"), -1);
        EXPECT_EQ(messagesSince(before),
                  (std::vector<std::string>{
                      "Sound: Failed to load '" + file + "'",
                      "ResourceManager: Unable to load from file '" + file + "'",
                  }));
        before = logMessages().size();
        EXPECT_EQ(resources.loadMusic(file, "bad"), -1);
        EXPECT_EQ(messagesSince(before),
                  (std::vector<std::string>{
                      "Music: Failed to load '" + file + "'",
                      "ResouceManager: Unable to load from file '" + file + "'",
                  }));
    }
    // Still 1 after three failed loads in each table, so only successes are counted.
    EXPECT_EQ(resources.getSoundCount(), 1);
    EXPECT_EQ(resources.getMusicCount(), 1);
    EXPECT_EQ(resources.getSound("bad"), nullptr);
    EXPECT_EQ(resources.getMusic("bad"), nullptr);

    // The failed slot was the second one; the good load takes it.
    ASSERT_EQ(resources.loadSound(good, "second"), 0);
    ASSERT_EQ(resources.loadMusic(good, "second"), 0);
    EXPECT_EQ(resources.getSoundCount(), 2);
    EXPECT_EQ(resources.getMusicCount(), 2);
    // Both pointers lie in one array, so a difference of 1 means neighbouring slots: the failures
    // in between used up none.
    EXPECT_EQ(resources.getSound("second") - resources.getSound("first"), 1);
    EXPECT_EQ(resources.getMusic("second") - resources.getMusic("first"), 1);
    resources.getSound("second")->play(false);
}

// A FIFO would block the decoder, a folder is no sound: refused unopened.
TEST_F(AudioTest, FilesThatAreNotRegularAreRefusedUnopened) {
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string fifo = (workDir / "pipe.wav").string();
    // Opening a FIFO for reading waits until a writer appears, and there is none here. A loader
    // that opened it would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = workDir.string();
    // Pairs each path with the words the refusal must use for it. The folder is the work directory
    // that also holds the FIFO.
    for (const auto& [file, kind] : {std::pair{fifo, "a FIFO"}, std::pair{folder, "a folder"}}) {
        std::size_t before = logMessages().size();
        EXPECT_EQ(resources.loadSound(file, "special"), -1);
        // The line says "Refused" with a reason, not "Failed to load" as for a file that could not
        // be decoded.
        EXPECT_EQ(messagesSince(before),
                  (std::vector<std::string>{
                      "Sound: Refused '" + file + "': it is " + kind + ".",
                      "ResourceManager: Unable to load from file '" + file + "'",
                  }));
        before = logMessages().size();
        EXPECT_EQ(resources.loadMusic(file, "special"), -1);
        EXPECT_EQ(messagesSince(before),
                  (std::vector<std::string>{
                      "Music: Refused '" + file + "': it is " + kind + ".",
                      "ResouceManager: Unable to load from file '" + file + "'",
                  }));
    }
    EXPECT_EQ(resources.getSoundCount(), 0);
    EXPECT_EQ(resources.getMusicCount(), 0);
}

// Fills both tables to the last slot, then asks for one more entry in each.
TEST_F(AudioTest, FullTablesRefuseWithoutOpeningTheFile) {
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string good = AUDIO + "tone.wav";
    for (int i = 0; i < MAX_SOUNDS; ++i) {
        // Each label carries its index, which allows the lookup by number at the end; the streamed
        // index tells which load failed.
        ASSERT_EQ(resources.loadSound(good, "s" + std::to_string(i)), 0) << i;
    }
    for (int i = 0; i < MAX_MUSIC; ++i) {
        ASSERT_EQ(resources.loadMusic(good, "m" + std::to_string(i)), 0) << i;
    }
    const std::size_t before = logMessages().size();
    // A missing file: opening it would log its failure first.
    EXPECT_EQ(resources.loadSound("missing.mp3", "extra"), -1);
    EXPECT_EQ(resources.loadMusic("missing.mp3", "extra"), -1);
    // One line per call: the manager turns the request down itself, so neither Sound nor Music
    // gets to report the missing file.
    EXPECT_EQ(messagesSince(before), (std::vector<std::string>{
                                         "ResourceManager: Sound array full.",
                                         "ResourceManager: Music array full.",
                                     }));
    EXPECT_EQ(resources.getSoundCount(), MAX_SOUNDS);
    EXPECT_EQ(resources.getMusicCount(), MAX_MUSIC);
    // Labels count from 0, so "s49" and "m49" exist only if each table holds at least 50 entries.
    // Lowering either limit below that breaks this test.
    ASSERT_NE(resources.getSound("s49"), nullptr);
    ASSERT_NE(resources.getMusic("m49"), nullptr);
}

TEST_F(AudioTest, SameFileUnderTwoLabelsGivesTwoSlotsAndFirstLabelWins) {
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string file = AUDIO + "tone-mono.mp3";
    ASSERT_EQ(resources.loadSound(file, "a"), 0);
    ASSERT_EQ(resources.loadSound(file, "b"), 0);
    // A label already in use is accepted. The slots now hold "a", "b", "a", so finding the later
    // "a" would make the difference below 1 - 2 = -1 instead of 1.
    ASSERT_EQ(resources.loadSound(AUDIO + "tone.wav", "a"), 0);
    Sound* a = resources.getSound("a");
    Sound* b = resources.getSound("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b - a, 1); // "a" is the first slot, not the later duplicate
    a->play(false);
    b->play(true);
    a->stop(); // stops only its own voice
    b->stop();

    ASSERT_EQ(resources.loadMusic(file, "m"), 0);
    ASSERT_EQ(resources.loadMusic(file, "n"), 0);
    // The same file loaded twice as music also takes two neighbouring slots and is not shared.
    EXPECT_EQ(resources.getMusic("n") - resources.getMusic("m"), 1);
}

// Runs through two restarts to show that slots used before can be filled again, first by a good
// file while the old sound is playing, then by a bad one.
TEST_F(AudioTest, RestartRefillsSlotsThatStillHoldPlayingSounds) {
    ResourceManager& resources = ResourceManager::getInstance();
    ASSERT_EQ(resources.loadSound(AUDIO + "tone-stereo.mp3", "old"), 0);
    ASSERT_EQ(resources.loadMusic(AUDIO + "tone-stereo.mp3", "old"), 0);
    // Both are left playing on purpose, so that the shut-down and the reload meet voices that are
    // still active.
    resources.getSound("old")->play(true);
    resources.getMusic("old")->play(true);

    // Sound and music slots survive shut-down; start-up makes them free again.
    resources.shutDown();
    resources.startUp();
    // The restart must bring the counts back to 0, so the next load goes to slot 0 again.
    EXPECT_EQ(resources.getSoundCount(), 0);
    EXPECT_EQ(resources.getMusicCount(), 0);

    // The playing voice in slot 0 is released before its buffer is replaced.
    ASSERT_EQ(resources.loadSound(AUDIO + "tone.wav", "new"), 0);
    ASSERT_EQ(resources.loadMusic(AUDIO + "tone.wav", "new"), 0);
    // The new entry took over the slot, and its former label must no longer be found.
    EXPECT_EQ(resources.getSound("old"), nullptr);
    resources.getSound("new")->play(false);
    resources.getMusic("new")->play(false);
    resources.getMusic("new")->stop();

    // A failed reload of a used slot leaves it silent, never dangling.
    resources.shutDown();
    resources.startUp();
    // This goes to the slot that "new" filled before the restart. As it fails, the next load gets
    // the same slot and must be playable.
    EXPECT_EQ(resources.loadSound(AUDIO + "corrupt.mp3", "bad"), -1);
    ASSERT_EQ(resources.loadSound(AUDIO + "tone-mono.mp3", "again"), 0);
    resources.getSound("again")->play(false);
}

TEST_F(AudioBackendTest, NullBackendChecksFilesLogsAsUsualAndPlaysNothing) {
    // Ownership of the backend moves to the platform layer through the unique_ptr.
    platform::setAudioBackend(std::make_unique<platform::NullAudioBackend>());
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string mono = AUDIO + "tone-mono.mp3";
    const std::string stereo = AUDIO + "tone-stereo.mp3";
    const std::string corrupt = AUDIO + "corrupt.mp3";
    // Taken after the backend was set, yet the backend's line is still expected below: it is
    // logged at the first load, and only once for all four.
    const std::size_t before = logMessages().size();
    ASSERT_EQ(resources.loadSound(mono, "reel"), 0);
    ASSERT_EQ(resources.loadMusic(stereo, "music"), 0);
    // The null backend still has to tell a damaged file from a good one, with the same result and
    // messages as the sound device.
    EXPECT_EQ(resources.loadSound(corrupt, "bad"), -1);
    EXPECT_EQ(resources.loadMusic(corrupt, "bad"), -1);
    // The one line more than with the sound device: which backend plays.
    EXPECT_EQ(messagesSince(before),
              (std::vector<std::string>{
                  "Audio: Using the null backend.",
                  "Sound: Loaded '" + mono + "'",
                  "ResourceManager: Loaded sound 'reel'.",
                  "Music: Loaded '" + stereo + "'",
                  "ResourceManager: Loaded music 'music'.",
                  "Sound: Failed to load '" + corrupt + "'",
                  "ResourceManager: Unable to load from file '" + corrupt + "'",
                  "Music: Failed to load '" + corrupt + "'",
                  "ResouceManager: Unable to load from file '" + corrupt + "'",
              }));
    Sound* reel = resources.getSound("reel");
    Music* music = resources.getMusic("music");
    ASSERT_NE(reel, nullptr);
    ASSERT_NE(music, nullptr);
    reel->play(true);
    reel->stop();
    music->play(true);
    music->stop();
}

// Switches from the default to the null backend and back while entries of both are loaded. Each
// entry must stay usable after the backend it was loaded through has been replaced.
TEST_F(AudioBackendTest, SoundsKeepPlayingAcrossASwitchOfBackend) {
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string file = AUDIO + "tone.wav";
    ASSERT_EQ(resources.loadSound(file, "device"), 0);
    ASSERT_EQ(resources.loadMusic(file, "device"), 0);
    // getName gives a C string, so EXPECT_STREQ compares the characters, not the pointers.
    EXPECT_STREQ(platform::audioBackend().getName(), "SFML");
    resources.getSound("device")->play(true);

    // Replaced while "device" is playing: its sound and music must not depend on the old backend
    // object staying installed.
    platform::setAudioBackend(std::make_unique<platform::NullAudioBackend>());
    ASSERT_EQ(resources.loadSound(file, "silent"), 0);
    EXPECT_STREQ(platform::audioBackend().getName(), "null");
    // Loaded through the backend that was replaced, still playable.
    resources.getSound("device")->stop();
    resources.getMusic("device")->play(false);
    resources.getMusic("device")->stop();
    resources.getSound("silent")->play(false);

    // Back to the default: the sound device again, and nothing logged.
    platform::setAudioBackend(nullptr);
    const std::size_t before = logMessages().size();
    ASSERT_EQ(resources.loadSound(file, "again"), 0);
    EXPECT_EQ(messagesSince(before), (std::vector<std::string>{
                                         "Sound: Loaded '" + file + "'",
                                         "ResourceManager: Loaded sound 'again'.",
                                     }));
    EXPECT_STREQ(platform::audioBackend().getName(), "SFML");
    // Now the roles are reversed: this sound came from the null backend, which has been replaced
    // in its turn.
    resources.getSound("silent")->stop();
}

TEST_F(AudioBackendTest, EnvironmentChoosesTheNullBackendAndOtherValuesAreIgnored) {
    struct Row {
        const char* value;
        const char* backend;
        std::vector<std::string> logged;
    };
    // The empty value behaves as if the variable were not set and logs nothing, while an unknown
    // word is reported and then ignored. Both end with the default backend.
    const Row table[] = {
        {"null", "null", {"Audio: Using the null backend."}},
        {"", "SFML", {}},
        {"none", "SFML", {"Audio: Ignoring TESSELINK_AUDIO 'none'; it takes null."}},
    };
    ResourceManager& resources = ResourceManager::getInstance();
    for (const Row& row : table) {
        SCOPED_TRACE(row.value);
        setenv("TESSELINK_AUDIO", row.value, 1);
        // Forces a new choice for this row; without it the backend picked for the row before would
        // stay in use.
        platform::setAudioBackend(nullptr);
        const std::size_t before = logMessages().size();
        // The row's value doubles as the label, so the second row also shows that an empty label
        // is accepted.
        ASSERT_EQ(resources.loadMusic(AUDIO + "tone.wav", row.value), 0);
        // The backend's line, if the row has one, comes before the two lines of the load, because
        // the choice is made on first use.
        std::vector<std::string> expected = row.logged;
        expected.push_back("Music: Loaded '" + AUDIO + "tone.wav'");
        expected.push_back(std::string("ResourceManager: Loaded music '") + row.value + "'.");
        EXPECT_EQ(messagesSince(before), expected);
        EXPECT_STREQ(platform::audioBackend().getName(), row.backend);
    }
}

} // namespace
} // namespace tq::test
