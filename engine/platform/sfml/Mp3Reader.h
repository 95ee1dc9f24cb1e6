#pragma once

// An MP3 decoder for SFML before 2.6, which has none. Built only when
// TESSELINK_MPG123 is defined; registerMp3Support() hands it to SFML.
#if defined(TESSELINK_MPG123)

#include <SFML/Audio/SoundFileReader.hpp>

struct mpg123_handle_struct;

namespace tq {

// Decodes MP3 from any sf::InputStream through libmpg123, to 16-bit signed
// samples at the stream's own rate and channel count. One reader per open
// file; SFML may call it from its streaming thread, never concurrently.
class Mp3Reader : public sf::SoundFileReader {
public:
    Mp3Reader();
    ~Mp3Reader() override;
    Mp3Reader(const Mp3Reader&) = delete;
    Mp3Reader& operator=(const Mp3Reader&) = delete;

    // True when the stream starts with an ID3v2 tag or an MPEG audio frame
    // header. Leaves the stream position wherever it ends; SFML rewinds.
    static bool check(sf::InputStream& stream);

    bool open(sf::InputStream& stream, Info& info) override;
    // sampleOffset counts interleaved samples, as SFML does.
    void seek(sf::Uint64 sampleOffset) override;
    sf::Uint64 read(sf::Int16* samples, sf::Uint64 maxCount) override;

private:
    void close();

    mpg123_handle_struct* handle;
    unsigned int channelCount;
};

} // namespace tq

#endif
