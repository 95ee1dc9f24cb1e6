#include <gtest/gtest.h>

#include <SFML/Audio.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/sfml/Mp3Support.h"

namespace tq::test {
namespace {

const std::string AUDIO = std::string(TQ_FIXTURES_DIR) + "/audio/";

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
        {"tone-mono.mp3", 22050, 1, 4410}, {"tone-stereo.mp3", 44100, 2, 22050},
        {"tone.wav", 8000, 1, 800},        {"tone.ogg", 8000, 1, 800},
        {"tone.flac", 8000, 1, 800},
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

} // namespace
} // namespace tq::test
