#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/platform/NullAudioBackend.h"
#include "engine/platform/sfml/SfmlAudioBackend.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

const std::string AUDIO = std::string(TQ_FIXTURES_DIR) + "/audio/";

using NullAudioBackendTest = EngineTest;

std::string little16(unsigned v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string little32(unsigned v) { return little16(v & 0xFFFF) + little16(v >> 16); }

std::string chunk(const std::string& id, const std::string& body) {
    return id + little32(static_cast<unsigned>(body.size())) + body;
}

std::string riff(const std::string& chunks) {
    return "RIFF" + little32(static_cast<unsigned>(4 + chunks.size())) + "WAVE" + chunks;
}

std::string format(unsigned tag, unsigned channels, unsigned rate, unsigned bits) {
    const unsigned bytes = channels * bits / 8;
    return chunk("fmt ", little16(tag) + little16(channels) + little32(rate) +
                             little32(rate * bytes) + little16(bytes) + little16(bits));
}

// An extensible format chunk whose subformat GUID starts with `subformat`.
std::string extensible(unsigned subformat) {
    const std::string base = format(0xFFFE, 1, 8000, 16).substr(8);
    const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return chunk("fmt ",
                 base + little16(22) + little16(16) + little32(4) + little16(subformat) + guidTail);
}

const std::string SAMPLES = chunk("data", std::string(16, '\x10'));
const std::string PCM = format(1, 1, 8000, 16);
// Built against SFML 2.5, which needs the engine's MP3 decoder: the file
// check follows its decoders. SFML 3 reads more WAV formats, and judges
// MP3 frames of nothing but zeros its own way.
#if defined(TESSELINK_MPG123)
constexpr bool SFML_25 = true;
#else
constexpr bool SFML_25 = false;
#endif
// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, then the rest of its frame.
const std::string MP3_FRAME = std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');

struct Case {
    const char* name;
    // The file's bytes; none for a fixture, a folder or a missing file.
    std::optional<std::string> bytes;
    bool loads;
    // SFML's backend decides the same, and is asked too.
    bool sfmlAgrees;
};

TEST_F(NullAudioBackendTest, LoadsWhatSfmlDecodesAndRefusesTheRest) {
    const Case table[] = {
        // The fixtures, and files that are not audio at all.
        {"tone.wav", std::nullopt, true, true},
        {"tone.ogg", std::nullopt, true, true},
        {"tone.flac", std::nullopt, true, true},
        {"tone-mono.mp3", std::nullopt, true, true},
        {"tone-stereo.mp3", std::nullopt, true, true},
        {"corrupt.mp3", std::nullopt, false, true},
        {"id3-junk.mp3", std::nullopt, false, true},
        {"missing.wav", std::nullopt, false, true},
        {"empty.wav", std::string(), false, true},
        {"text.wav", std::string("Not a sound, only text named like one.\n"), false, true},
        {"folder.wav", std::nullopt, false, true},
        // WAV: PCM format first, then samples; chunks of other kinds skipped.
        {"pcm.wav", riff(PCM + SAMPLES), true, true},
        {"list-first.wav", riff(chunk("LIST", "INFOISFT") + PCM + SAMPLES), true, true},
        {"extensible-pcm.wav", riff(extensible(1) + SAMPLES), true, true},
        {"extensible-float.wav", riff(extensible(3) + SAMPLES), false, SFML_25},
        {"float.wav", riff(format(3, 1, 8000, 32) + SAMPLES), false, SFML_25},
        {"12-bit.wav", riff(format(1, 1, 8000, 12) + SAMPLES), false, SFML_25},
        // SFML itself would divide by zero on these.
        {"no-channels.wav", riff(format(1, 0, 8000, 16) + SAMPLES), false, true},
        {"no-rate.wav", riff(format(1, 1, 0, 16) + SAMPLES), false, true},
        {"data-first.wav", riff(SAMPLES + PCM), false, true},
        {"no-format.wav", riff(SAMPLES), false, true},
        // Cut short, or missing a part.
        {"short-format.wav", riff(chunk("fmt ", PCM.substr(8, 12)) + SAMPLES), false, SFML_25},
        {"no-data.wav", riff(PCM), false, SFML_25},
        {"header-only.wav", riff(""), false, true},
        {"cut-in-format.wav", riff(PCM).substr(0, 24), false, true},
        // Ogg and FLAC: the start of a Vorbis stream, stream information.
        {"opus.ogg",
         "OggS" + std::string(1, '\0') + "\x02" + std::string(20, '\0') + "\x01\x13" + "OpusHead" +
             std::string(11, '\0'),
         false, true},
        // SFML would open this one as music, then divide by zero.
        {"tag-only.flac", std::string("fLaC\x84\x00\x00\x04", 8) + "tags", false, true},
        // MP3: a frame header at the start or after ID3v2 tags.
        {"frame.mp3", MP3_FRAME + MP3_FRAME, true, SFML_25},
        {"tagged.mp3",
         std::string("ID3\x03\x00\x00\x00\x00\x00\x02", 10) + "xx" + MP3_FRAME + MP3_FRAME, true,
         SFML_25},
        {"reserved-rate.mp3", std::string("\xFF\xFB\x9C\x64", 4) + MP3_FRAME.substr(4), false,
         SFML_25},
        {"frame-late.mp3", "text" + MP3_FRAME, false, SFML_25},
    };
    std::filesystem::create_directory(workDir / "folder.wav");
    platform::NullAudioBackend null;
    platform::SfmlAudioBackend sfml;
    for (const Case& row : table) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path made = workDir / row.name;
        if (row.bytes) {
            std::ofstream(made, std::ios::binary) << *row.bytes;
        }
        const std::string file = std::filesystem::exists(made) ? made.string() : AUDIO + row.name;
        EXPECT_EQ(null.loadSound(file) != nullptr, row.loads);
        EXPECT_EQ(null.openMusic(file) != nullptr, row.loads);
        if (row.sfmlAgrees) {
            EXPECT_EQ(sfml.loadSound(file) != nullptr, row.loads);
            EXPECT_EQ(sfml.openMusic(file) != nullptr, row.loads);
        }
    }
}

} // namespace
} // namespace tq::test
