#include <gtest/gtest.h>

#include <SFML/Audio.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/sfml/Mp3Support.h"
#include "engine/resources/Music.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Sound.h"
#include "tests/support/ResourceTest.h"

namespace tq::test {
namespace {

const std::string AUDIO = std::string(TQ_FIXTURES_DIR) + "/audio/";

using AudioTest = ResourceTest;

struct Decoded {
    const char* file;
    unsigned rate;
    unsigned channels;
    std::uint64_t samples; // interleaved, all channels
};

// Where the decoder is the engine's own, every sample is accounted for.
// SFML's own decoder may trim encoder delay and padding differently: there
// the length must hold to within one MP3 frame (1152 samples a channel).
#if defined(TESSELINK_MPG123)
constexpr std::uint64_t FRAME_TOLERANCE = 0;
#else
constexpr std::uint64_t FRAME_TOLERANCE = 1152;
#endif

TEST(Mp3DecodingTest, FixturesDecodeToTheirLengthRateAndChannels) {
    registerMp3Support();
    registerMp3Support(); // a second call registers nothing twice
    const Decoded table[] = {
        {"tone-mono.mp3", 22050, 1, 4410},
        {"tone-stereo.mp3", 44100, 2, 22050},
        {"tone.wav", 8000, 1, 800},
    };
    // Read through the decoder itself: a sound buffer asks OpenAL for its
    // rate and channels, which has no answer where no audio device opens.
    for (const Decoded& row : table) {
        SCOPED_TRACE(row.file);
        sf::InputSoundFile file;
        ASSERT_TRUE(file.openFromFile(AUDIO + row.file));
        EXPECT_EQ(file.getSampleRate(), row.rate);
        EXPECT_EQ(file.getChannelCount(), row.channels);
        const std::uint64_t tolerance = std::string(row.file).find(".mp3") == std::string::npos
                                            ? 0
                                            : FRAME_TOLERANCE * row.channels;
        const std::uint64_t count = file.getSampleCount();
        ASSERT_LE(count, row.samples + tolerance);
        ASSERT_GE(count + tolerance, row.samples);
        std::vector<std::int16_t> samples(static_cast<std::size_t>(count) + 100);
        ASSERT_EQ(file.read(samples.data(), samples.size()), count);
        // A tone at half volume, not silence or noise clipped to the rails.
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        EXPECT_GT(*high, 8000);
        EXPECT_LT(*low, -8000);
        EXPECT_LT(*high, 24000);
    }
}

TEST(Mp3DecodingTest, StreamSeeksToASampleAndBackToTheStartForALoop) {
    registerMp3Support();
    sf::InputSoundFile file;
    ASSERT_TRUE(file.openFromFile(AUDIO + "tone-stereo.mp3"));
    const std::uint64_t count = file.getSampleCount();
    ASSERT_GT(count, 20000u);
    std::vector<std::int16_t> whole(static_cast<std::size_t>(count));
    ASSERT_EQ(file.read(whole.data(), whole.size()), count);
    EXPECT_EQ(file.read(whole.data(), whole.size()), 0u);

    file.seek(std::uint64_t{10000});
    std::vector<std::int16_t> rest(static_cast<std::size_t>(count));
    ASSERT_EQ(file.read(rest.data(), rest.size()), count - 10000);
    EXPECT_TRUE(std::equal(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(count - 10000),
                           whole.begin() + 10000));

    // A looping stream goes back to the start at its end: the same samples again.
    file.seek(std::uint64_t{0});
    std::vector<std::int16_t> again(static_cast<std::size_t>(count));
    ASSERT_EQ(file.read(again.data(), again.size()), count);
    EXPECT_EQ(again, whole);
}

TEST(Mp3DecodingTest, TextAndTagWithoutFramesAreRefused) {
    registerMp3Support();
    for (const char* name : {"corrupt.mp3", "id3-junk.mp3"}) {
        sf::SoundBuffer buffer;
        EXPECT_FALSE(buffer.loadFromFile(AUDIO + name)) << name;
        sf::Music music;
        EXPECT_FALSE(music.openFromFile(AUDIO + name)) << name;
    }
}

TEST_F(AudioTest, SoundsAndMusicLoadAndPlayWithoutASoundCard) {
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string mono = AUDIO + "tone-mono.mp3";
    const std::string stereo = AUDIO + "tone-stereo.mp3";
    std::size_t before = logMessages().size();
    ASSERT_EQ(resources.loadSound(mono, "reel"), 0);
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
    EXPECT_EQ(resources.getSound("music"), nullptr);
    EXPECT_EQ(resources.getMusic("reel"), nullptr);
    EXPECT_EQ(messagesSince(before), (std::vector<std::string>{
                                         "ResourceManager: Sound 'music' not found.",
                                         "ResourceManager: Music 'reel' not found.",
                                     }));
}

TEST_F(AudioTest, UnreadableFilesLogTwoMessagesAndTheNextLoadTakesTheSameSlot) {
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string good = AUDIO + "tone.wav";
    ASSERT_EQ(resources.loadSound(good, "first"), 0);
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
    EXPECT_EQ(resources.getSoundCount(), 1);
    EXPECT_EQ(resources.getMusicCount(), 1);
    EXPECT_EQ(resources.getSound("bad"), nullptr);
    EXPECT_EQ(resources.getMusic("bad"), nullptr);

    // The failed slot was the second one; the good load takes it.
    ASSERT_EQ(resources.loadSound(good, "second"), 0);
    ASSERT_EQ(resources.loadMusic(good, "second"), 0);
    EXPECT_EQ(resources.getSoundCount(), 2);
    EXPECT_EQ(resources.getMusicCount(), 2);
    EXPECT_EQ(resources.getSound("second") - resources.getSound("first"), 1);
    EXPECT_EQ(resources.getMusic("second") - resources.getMusic("first"), 1);
    resources.getSound("second")->play(false);
}

TEST_F(AudioTest, FullTablesRefuseWithoutOpeningTheFile) {
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string good = AUDIO + "tone.wav";
    for (int i = 0; i < MAX_SOUNDS; ++i) {
        ASSERT_EQ(resources.loadSound(good, "s" + std::to_string(i)), 0) << i;
    }
    for (int i = 0; i < MAX_MUSIC; ++i) {
        ASSERT_EQ(resources.loadMusic(good, "m" + std::to_string(i)), 0) << i;
    }
    const std::size_t before = logMessages().size();
    // A missing file: opening it would log its failure first.
    EXPECT_EQ(resources.loadSound("missing.mp3", "extra"), -1);
    EXPECT_EQ(resources.loadMusic("missing.mp3", "extra"), -1);
    EXPECT_EQ(messagesSince(before), (std::vector<std::string>{
                                         "ResourceManager: Sound array full.",
                                         "ResourceManager: Music array full.",
                                     }));
    EXPECT_EQ(resources.getSoundCount(), MAX_SOUNDS);
    EXPECT_EQ(resources.getMusicCount(), MAX_MUSIC);
    ASSERT_NE(resources.getSound("s49"), nullptr);
    ASSERT_NE(resources.getMusic("m49"), nullptr);
}

TEST_F(AudioTest, SameFileUnderTwoLabelsGivesTwoSlotsAndFirstLabelWins) {
    ResourceManager& resources = ResourceManager::getInstance();
    const std::string file = AUDIO + "tone-mono.mp3";
    ASSERT_EQ(resources.loadSound(file, "a"), 0);
    ASSERT_EQ(resources.loadSound(file, "b"), 0);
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
    EXPECT_EQ(resources.getMusic("n") - resources.getMusic("m"), 1);
}

TEST_F(AudioTest, RestartRefillsSlotsThatStillHoldPlayingSounds) {
    ResourceManager& resources = ResourceManager::getInstance();
    ASSERT_EQ(resources.loadSound(AUDIO + "tone-stereo.mp3", "old"), 0);
    ASSERT_EQ(resources.loadMusic(AUDIO + "tone-stereo.mp3", "old"), 0);
    resources.getSound("old")->play(true);
    resources.getMusic("old")->play(true);

    // Sound and music slots survive shut-down; start-up makes them free again.
    resources.shutDown();
    resources.startUp();
    EXPECT_EQ(resources.getSoundCount(), 0);
    EXPECT_EQ(resources.getMusicCount(), 0);

    // The playing voice in slot 0 is released before its buffer is replaced.
    ASSERT_EQ(resources.loadSound(AUDIO + "tone.wav", "new"), 0);
    ASSERT_EQ(resources.loadMusic(AUDIO + "tone.wav", "new"), 0);
    EXPECT_EQ(resources.getSound("old"), nullptr);
    resources.getSound("new")->play(false);
    resources.getMusic("new")->play(false);
    resources.getMusic("new")->stop();

    // A failed reload of a used slot leaves it silent, never dangling.
    resources.shutDown();
    resources.startUp();
    EXPECT_EQ(resources.loadSound(AUDIO + "corrupt.mp3", "bad"), -1);
    ASSERT_EQ(resources.loadSound(AUDIO + "tone-mono.mp3", "again"), 0);
    resources.getSound("again")->play(false);
}

} // namespace
} // namespace tq::test
