#pragma once

#include <string>

namespace tq::platform {

// Whether a file holds audio in a format the SFML backend decodes (with
// SFML 2.5's decoders; SFML 3 reads more kinds of WAV), judged from its
// headers alone, without decoding a sample. A missing file, an
// empty one, a directory or any other file that is not a regular file, and
// text under an audio name all fail, as they do with SFML. Accepted:
// - WAV: "RIFF"/"WAVE", then a "fmt " chunk of PCM (plain or extensible)
//   with 8, 16, 24 or 32 bits, at least one channel and a sample rate, and
//   after it a "data" chunk. Chunks are walked the way SFML walks them.
// - Ogg: a first page that begins a Vorbis stream.
// - FLAC: "fLaC" and a stream information block with a sample rate.
// - MP3: any ID3v2 tags, then one valid MPEG audio frame header.
// Not checked, so these load here and may fail with SFML: samples cut
// short or damaged after the headers, an empty "data" chunk, channel counts
// the sound device cannot play, Vorbis headers past the first packet, FLAC
// metadata past the first block, MP3 frames after the first.
bool isAudioFile(const std::string& filename);

// A WAV file whose samples come before any format chunk, or whose format
// has no channels or no sample rate; a FLAC file without a sample rate in
// stream information first. SFML 2.5 opens some of these as music and
// divides by zero when it stops, or divides by zero at once, and the
// program dies.
bool lacksSampleShape(const std::string& filename);

// Four bytes of an MPEG audio frame header: 11 sync bits, then no reserved
// version, layer, bitrate or sample rate.
bool isMpegFrameHeader(const unsigned char* bytes);

} // namespace tq::platform
