/*
 * Converts between gzip-compressed .xp files and CellArt, holding the whole file in memory both
 * ways. On loading, parse pulls the inflated bytes out of an Inflater piece by piece, so that each
 * size is checked before the data it announces is inflated, and builds the art only once the
 * stream has proved complete. On saving, the cells are laid out in one string, compressed in one
 * call and handed to DurableFile. The helpers write no log lines: parse fills in a reason that
 * load puts into its single message. Without TESSELINK_XP_ZLIB, load and save only log and return
 * -1.
 */
#include "engine/resources/XpFile.h"

#include "engine/core/LogManager.h"

#if TESSELINK_XP_ZLIB

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/platform/system/AssetPath.h"
#include "engine/platform/system/DurableFile.h"
#include "engine/platform/system/RegularFile.h"
#include "engine/types/Cp437.h"

namespace tq {

namespace {

// 4 bytes of glyph, 3 of foreground and 3 of background.
constexpr std::size_t CELL_BYTES = 10;
constexpr std::size_t SIDE = static_cast<std::size_t>(CellArt::SIDE_MAX);
// The most a file can need: the version, the count and every layer at its
// largest. Compressed, deflate adds well under one byte in a thousand.
constexpr std::size_t BODY_MAX =
    8 + static_cast<std::size_t>(CellArt::LAYERS_MAX) * (8 + SIDE * SIDE * CELL_BYTES);
constexpr std::size_t FILE_MAX = BODY_MAX + BODY_MAX / 1024 + 1024;
constexpr std::size_t CHUNK = 1 << 20;
constexpr Rgb TRANSPARENT{255, 0, 255};
// One step of red off the marker: as near as a colour gets without equalling it, and equality is
// the test parse makes.
constexpr Rgb NEAR_TRANSPARENT{254, 0, 255};

// Reads from the last byte to the first, so the first ends up lowest whatever the machine's byte
// order: 02 01 00 00 gives 258. The caller must have filled the body to at least at + 4, as
// nothing is checked here.
std::int32_t int32At(const std::string& body, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(body[at + static_cast<std::size_t>(i)]);
    }
    // Copying the bits avoids converting an out-of-range unsigned value: ff ff ff ff becomes -1.
    std::int32_t result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

// The inverse of int32At, lowest byte first: 258 is appended as 02 01 00 00.
void putInt32(std::string& body, std::int32_t value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        body.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    }
}

// Inflates a gzip file in memory, never further than it is asked: a small
// file that claims to hold gigabytes stops at what its sizes can need.
class Inflater {
public:
    // Keeps pointers into `input` without copying it, so the string must outlive this object and
    // stay unchanged. 16 + MAX_WBITS makes zlib accept only the gzip wrapper. If zlib cannot
    // start, each fill that needs more bytes returns -1 with this failure.
    explicit Inflater(const std::string& input) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream.avail_in = static_cast<uInt>(input.size());
        ready = inflateInit2(&stream, 16 + MAX_WBITS) == Z_OK;
        if (!ready) {
            failure = "zlib cannot start inflating";
        }
    }
    ~Inflater() {
        // inflateEnd may only follow a successful inflateInit2.
        if (ready) {
            inflateEnd(&stream);
        }
    }
    // A copy would share zlib's internal state and end it a second time.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // 0 once `body` holds `size` bytes; -1 when the data ends first or is
    // damaged, with getFailure() saying which ("" for a whole stream that is
    // simply shorter).
    int fill(std::size_t size) {
        if (body.size() >= size) {
            return 0;
        }
        // `have` counts the bytes really inflated. Inside the loop the body can be longer than
        // that, as it is grown first and trimmed at the end.
        std::size_t have = body.size();
        while (have < size && ready && !ended && failure.empty()) {
            // A megabyte at a time: a layer that claims more than the file
            // holds costs no more memory than the file gives.
            const std::size_t step = std::min(size, have + CHUNK);
            if (body.size() < step) {
                body.resize(step);
            }
            // What inflate leaves of this room tells how much it wrote: a room of 1000 with
            // avail_out at 300 afterwards adds 700 to `have`.
            const std::size_t room = step - have;
            stream.next_out = reinterpret_cast<Bytef*>(&body[have]);
            stream.avail_out = static_cast<uInt>(room);
            const int rc = inflate(&stream, Z_NO_FLUSH);
            have += room - stream.avail_out;
            if (rc == Z_STREAM_END) {
                // gzip allows members one after another.
                if (stream.avail_in == 0) {
                    // Later calls then return -1 with no failure set, which is how parse tells a
                    // whole stream from a broken one. Otherwise inflateReset keeps the input
                    // position, and the next member's bytes are appended to the same body.
                    ended = true;
                } else if (inflateReset(&stream) != Z_OK) {
                    failure = "zlib cannot go on to its next member";
                }
            } else if (rc == Z_BUF_ERROR || (rc == Z_OK && stream.avail_in == 0 && have < size)) {
                // A gzip member closes with a check value and a length after its data, so a whole
                // one does not run out of input before Z_STREAM_END. With `have` already at `size`
                // nothing is reported yet; the next fill finds the cut.
                failure = "its gzip data is cut short";
            } else if (rc != Z_OK) {
                failure = std::string("its gzip data is damaged (") +
                          (stream.msg ? stream.msg : "zlib error " + std::to_string(rc)) + ")";
            }
        }
        // Drops the part that was grown but not written, so that the body's size is again the
        // count of inflated bytes the next fill starts from.
        body.resize(have);
        return have >= size ? 0 : -1;
    }

    const std::string& getBody() const { return body; }
    const std::string& getFailure() const { return failure; }

private:
    z_stream stream{};
    bool ready = false;
    bool ended = false;
    std::string body;
    std::string failure;
};

// Why the body is not `size` bytes long: the gzip data's fault, or a
// whole stream that ends inside `where`.
std::string shortBecause(const Inflater& in, const std::string& where) {
    if (!in.getFailure().empty()) {
        return in.getFailure();
    }
    return "it ends inside " + where;
}

// Assigns `art` only at the very end; each failure before that sets `reason` and leaves the
// caller's art alone.
int parse(const std::string& file, CellArt& art, std::string& reason) {
    if (file.size() < 2 || static_cast<unsigned char>(file[0]) != 0x1f ||
        static_cast<unsigned char>(file[1]) != 0x8b) {
        reason = "it is not gzip-compressed";
        return -1;
    }
    Inflater in(file);
    if (in.fill(4) != 0) {
        reason = shortBecause(in, "its header");
        return -1;
    }
    std::size_t at = 0;
    std::int32_t first = int32At(in.getBody(), 0);
    std::int32_t count = first;
    at = 4;
    // With a version, the count sits at byte 4 and the layers start at byte 8; without one, the
    // value just read is the count and the layers start at byte 4.
    if (first < 0) { // a version; files from before versions start with the count
        if (in.fill(8) != 0) {
            reason = shortBecause(in, "its header");
            return -1;
        }
        count = int32At(in.getBody(), 4);
        at = 8;
    }
    // This bound also keeps the index into cellsAt below within its array.
    if (count < 1 || count > CellArt::LAYERS_MAX) {
        reason = "it has " + std::to_string(count) + " layers (1 to " +
                 std::to_string(CellArt::LAYERS_MAX) + " allowed)";
        return -1;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t cellsAt[CellArt::LAYERS_MAX];
    for (int layer = 0; layer < count; ++layer) {
        const std::string name = "layer " + std::to_string(layer + 1);
        // The 8 bytes of width and height come first and alone, since the layer's length is not
        // known before they are read and checked.
        if (in.fill(at + 8) != 0) {
            reason = shortBecause(in, "the size of " + name);
            return -1;
        }
        const std::int32_t w = int32At(in.getBody(), at);
        const std::int32_t h = int32At(in.getBody(), at + 4);
        const std::string size = std::to_string(w) + " x " + std::to_string(h);
        if (w < 1 || w > CellArt::SIDE_MAX || h < 1 || h > CellArt::SIDE_MAX) {
            reason = name + " is " + size + " (sides 1 to " + std::to_string(CellArt::SIDE_MAX) +
                     " allowed)";
            return -1;
        }
        // Layer 1 sets the size and the later ones must repeat it, as the CellArt made below has
        // one width and height for all its layers.
        if (layer > 0 && (w != width || h != height)) {
            reason = name + " is " + size + " but layer 1 is " + std::to_string(width) + " x " +
                     std::to_string(height);
            return -1;
        }
        width = w;
        height = h;
        // Remembers where the cells start, for the second pass. With a version and two layers of 3
        // x 2, layer 1 has its cells at 16 and ends at 76; layer 2 has them at 84 and ends at 144.
        cellsAt[layer] = at + 8;
        at += 8 + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * CELL_BYTES;
        if (in.fill(at) != 0) {
            reason = shortBecause(in, name);
            return -1;
        }
    }
    // Exactly the sizes' bytes, and a stream that ends whole (its check
    // value read and right).
    if (in.fill(at + 1) == 0) {
        reason = "it holds more than its " + std::to_string(count) + " layers of " +
                 std::to_string(width) + " x " + std::to_string(height);
        return -1;
    }
    // The fill above has to fail in a good file. An empty failure means that the stream simply
    // ended there; anything else is damage that shows only after the last cell, such as a wrong
    // check value.
    if (!in.getFailure().empty()) {
        reason = in.getFailure();
        return -1;
    }

    CellArt read(width, height, count);
    const std::string& body = in.getBody();
    for (int layer = 0; layer < count; ++layer) {
        std::size_t cell = cellsAt[layer];
        // Column by column.
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y, cell += CELL_BYTES) {
                // Made unsigned so that one comparison also refuses negative values; -1 is
                // reported as glyph 4294967295.
                const auto glyph = static_cast<std::uint32_t>(int32At(body, cell));
                if (glyph > 255) {
                    reason = "layer " + std::to_string(layer + 1) + " has glyph " +
                             std::to_string(glyph) + " at (" + std::to_string(x) + ", " +
                             std::to_string(y) + "), outside code page 437";
                    return -1;
                }
                // Colour byte i of the current cell, counted after its 4 glyph bytes.
                auto byte = [&](std::size_t i) {
                    return static_cast<std::uint8_t>(body[cell + 4 + i]);
                };
                CellArt::Cell c;
                c.ch = cp437ToUnicode(static_cast<unsigned char>(glyph));
                c.foreground = Rgb{byte(0), byte(1), byte(2)};
                c.background = Rgb{byte(3), byte(4), byte(5)};
                c.transparent = c.background == TRANSPARENT;
                read.setCell(layer, x, y, c);
            }
        }
    }
    art = std::move(read);
    return 0;
}

// Returns 0 with the gzip data in `out`, or -1. As in Inflater, 16 + MAX_WBITS selects the gzip
// wrapper.
int compress(const std::string& body, std::string& out) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return -1;
    }
    // deflateBound gives the most the output can take, so a single call with Z_FINISH completes it
    // and no loop is needed.
    out.resize(deflateBound(&stream, static_cast<uLong>(body.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    // Cuts the buffer from the bound to what was written; total_out is read before deflateEnd
    // releases the stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return rc == Z_STREAM_END ? 0 : -1;
}

} // namespace

int XpFile::load(const std::string& path, CellArt& out) {
    std::string file;
    std::string reason;
    // parse runs only after a successful read, so `reason` comes from whichever step failed first.
    if (platform::readRegularFile(platform::findAsset(path), FILE_MAX, file, reason) != 0 ||
        parse(file, out, reason) != 0) {
        LogManager::getInstance().writeLog("XpFile: cannot load '%s': %s.", path.c_str(),
                                           reason.c_str());
        return -1;
    }
    return 0;
}

int XpFile::save(const std::string& path, const CellArt& art) {
    LogManager& log = LogManager::getInstance();
    if (art.isEmpty()) {
        log.writeLog("XpFile: cannot save '%s': the art is empty.", path.c_str());
        return -1;
    }
    std::string body;
    // The exact final size, so the pushes below do not reallocate: two layers of 3 x 2 take 8 + 2
    // * (8 + 60) = 144 bytes.
    body.reserve(8 + static_cast<std::size_t>(art.getLayerCount()) *
                         (8 + static_cast<std::size_t>(art.getWidth()) *
                                  static_cast<std::size_t>(art.getHeight()) * CELL_BYTES));
    putInt32(body, VERSION);
    putInt32(body, art.getLayerCount());
    long unmapped = 0;
    long nudged = 0;
    for (int layer = 0; layer < art.getLayerCount(); ++layer) {
        putInt32(body, art.getWidth());
        putInt32(body, art.getHeight());
        // x is the outer loop because parse reads the cells column by column; swapping the loops
        // would scramble any art that is not one cell wide or high.
        for (int x = 0; x < art.getWidth(); ++x) {
            for (int y = 0; y < art.getHeight(); ++y) {
                const CellArt::Cell& cell = art.at(layer, x, y);
                int glyph = unicodeToCp437(cell.ch);
                if (glyph < 0) {
                    glyph = '?';
                    ++unmapped;
                }
                Rgb background = cell.background;
                // The marker takes the place of the cell's own background, so a transparent cell
                // comes back with 255, 0, 255 whatever it had before.
                if (cell.transparent) {
                    background = TRANSPARENT;
                } else if (background == TRANSPARENT) {
                    background = NEAR_TRANSPARENT;
                    ++nudged;
                }
                putInt32(body, glyph);
                for (std::uint8_t byte : {cell.foreground.r, cell.foreground.g, cell.foreground.b,
                                          background.r, background.g, background.b}) {
                    body.push_back(static_cast<char>(byte));
                }
            }
        }
    }
    std::string file;
    if (compress(body, file) != 0) {
        log.writeLog("XpFile: cannot save '%s': zlib cannot compress it.", path.c_str());
        return -1;
    }
    platform::DurableFile durable(path);
    if (durable.replace(file) != 0) {
        const char* what = platform::DurableFile::describe(durable.getFailure());
        // The system's error text is added only when there is an error number to explain.
        if (durable.getError() != 0) {
            log.writeLog("XpFile: cannot save '%s': %s (%s).", path.c_str(), what,
                         std::strerror(durable.getError()));
        } else {
            log.writeLog("XpFile: cannot save '%s': %s.", path.c_str(), what);
        }
        return -1;
    }
    // The new content is already in place here, so this is a warning and the save still returns 0.
    if (durable.getSyncError() != 0) {
        log.writeLog("XpFile: '%s' is saved, but its folder cannot be synced (%s).", path.c_str(),
                     std::strerror(durable.getSyncError()));
    }
    // Logged only now, so that a failed save does not also report substitutions in a file it did
    // not write.
    if (unmapped > 0) {
        log.writeLog("XpFile: '%s': %ld cells have no code page 437 glyph and are saved as '?'.",
                     path.c_str(), unmapped);
    }
    if (nudged > 0) {
        log.writeLog("XpFile: '%s': %ld opaque cells on 255, 0, 255, which REXPaint reads as "
                     "transparent, are saved on 254, 0, 255.",
                     path.c_str(), nudged);
    }
    return 0;
}

} // namespace tq

#else

namespace tq {

// The browser build has no zlib to read or write gzip with.
int XpFile::load(const std::string& path, CellArt&) {
    LogManager::getInstance().writeLog("XpFile: cannot load '%s': the browser build has no .xp "
                                       "support.",
                                       path.c_str());
    return -1;
}

int XpFile::save(const std::string& path, const CellArt&) {
    LogManager::getInstance().writeLog("XpFile: cannot save '%s': the browser build has no .xp "
                                       "support.",
                                       path.c_str());
    return -1;
}

} // namespace tq

#endif
