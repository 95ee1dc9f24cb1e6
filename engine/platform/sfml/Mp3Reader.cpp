/*
 * Lets libmpg123 pull compressed bytes from an SFML stream and hands back interleaved samples.
 * open() must succeed first: it creates the handle, settles one output format and measures the
 * length; seek() and read() then work on that handle. The library reaches the stream through two
 * callbacks that get it as an untyped pointer, so the stream must stay alive as long as decoding
 * goes on.
 */
#include "engine/platform/sfml/Mp3Reader.h"

#if defined(TESSELINK_MPG123)

#include <SFML/System/InputStream.hpp>

#include <cstdio>
#include <mpg123.h>

#include "engine/platform/AudioFileCheck.h"

namespace tq {

namespace {

mpg123_ssize_t readFromStream(void* source, void* buffer, size_t bytes) {
    auto* stream = static_cast<sf::InputStream*>(source);
    const sf::Int64 got = stream->read(buffer, static_cast<sf::Int64>(bytes));
    return got < 0 ? -1 : static_cast<mpg123_ssize_t>(got);
}

// Turns a relative offset into an absolute one, which is what SFML's seek takes, and returns the
// new position or -1. At position 100, offset -30 with SEEK_CUR seeks to 70.
off_t seekInStream(void* source, off_t offset, int whence) {
    auto* stream = static_cast<sf::InputStream*>(source);
    sf::Int64 base = 0;
    if (whence == SEEK_CUR) {
        base = stream->tell();
    } else if (whence == SEEK_END) {
        base = stream->getSize();
    } else if (whence != SEEK_SET) {
        return -1;
    }
    if (base < 0 || base + offset < 0) {
        return -1;
    }
    const sf::Int64 position = stream->seek(base + offset);
    return position < 0 ? -1 : static_cast<off_t>(position);
}

} // namespace

Mp3Reader::Mp3Reader() : handle(nullptr), channelCount(0) {}

Mp3Reader::~Mp3Reader() { close(); }

bool Mp3Reader::check(sf::InputStream& stream) {
    unsigned char header[4] = {};
    if (stream.read(header, sizeof header) != static_cast<sf::Int64>(sizeof header)) {
        return false;
    }
    const bool id3 = header[0] == 'I' && header[1] == 'D' && header[2] == '3';
    return id3 || platform::isMpegFrameHeader(header);
}

bool Mp3Reader::open(sf::InputStream& stream, Info& info) {
    close();
    int error = MPG123_OK;
    handle = mpg123_new(nullptr, &error);
    if (handle == nullptr) {
        return false;
    }
    // Decoding problems are reported by the result; nothing goes to stderr.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);

    // Every rate the library knows, 16-bit signed only, until the stream
    // tells its own rate and channel count.
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    mpg123_format_none(handle);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // No cleanup callback is given: the stream stays the caller's, and close() frees only the
    // handle.
    if (mpg123_replace_reader_handle(handle, readFromStream, seekInStream, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, &stream) != MPG123_OK ||
        mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels <= 0) {
        close();
        return false;
    }
    // Hold the output to what the header promised for the whole stream.
    mpg123_format_none(handle);
    mpg123_format(handle, rate, channels, MPG123_ENC_SIGNED_16);

    // SFML sizes a sound's buffer from this count, so it must be exact: a
    // full scan rather than the header's estimate.
    if (mpg123_scan(handle) != MPG123_OK) {
        close();
        return false;
    }
    const off_t length = mpg123_length(handle);
    if (length <= 0) {
        close();
        return false;
    }
    channelCount = static_cast<unsigned int>(channels);
    info.channelCount = channelCount;
    info.sampleRate = static_cast<unsigned int>(rate);
    // mpg123 counts one sample for all channels together, SFML one for each: a length of 44100 in
    // stereo becomes 88200.
    info.sampleCount = static_cast<sf::Uint64>(length) * channelCount;
    return true;
}

void Mp3Reader::seek(sf::Uint64 sampleOffset) {
    if (handle != nullptr && channelCount > 0) {
        // The reverse of the count in open(): offset 88200 in stereo is position 44100. An offset
        // between two channels rounds down to the first.
        mpg123_seek(handle, static_cast<off_t>(sampleOffset / channelCount), SEEK_SET);
    }
}

sf::Uint64 Mp3Reader::read(sf::Int16* samples, sf::Uint64 maxCount) {
    if (handle == nullptr) {
        return 0;
    }
    sf::Uint64 count = 0;
    while (count < maxCount) {
        size_t done = 0;
        const int result =
            mpg123_read(handle, reinterpret_cast<unsigned char*>(samples + count),
                        static_cast<size_t>(maxCount - count) * sizeof(sf::Int16), &done);
        count += done / sizeof(sf::Int16);
        // MPG123_NEW_FORMAT is no error and can come without samples, so the loop goes on. Samples
        // delivered together with an end or an error were counted above and still reach the
        // caller.
        if (result == MPG123_DONE || (result != MPG123_OK && result != MPG123_NEW_FORMAT)) {
            break;
        }
        if (done == 0 && result == MPG123_OK) {
            break; // no progress: never spin
        }
    }
    return count;
}

// May run on a reader that is not open: open() calls it first and on failure, the destructor last.
// Nulling the handle prevents a second delete.
void Mp3Reader::close() {
    if (handle != nullptr) {
        mpg123_close(handle);
        mpg123_delete(handle);
        handle = nullptr;
    }
    channelCount = 0;
}

} // namespace tq

#endif
