#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/DisplayBackend.h"

namespace tq {

// A recorded run: what seeded it, every input event with the frame it was
// delivered in, world checks, and how it ended.
//
// The file is text, one record a line, each ended by "\n":
//   tesselink-replay 1              format name and version
//   engine 0.1.0                    the engine that recorded it (tq::VERSION)
//   game fishing                    the game's name (printable, no spaces)
//   grid 78 24                      columns and rows
//   seed 1                          the seed in force (0 to 4294967295)
//   check-every 30                  frames between world checks (1 to 3600)
//   e FRAME kp KEY | kr KEY         key pressed / released (key code)
//   e FRAME mm X Y                  mouse moved to cell X, Y
//   e FRAME mp X Y BUTTON           mouse pressed
//   e FRAME stop | focus-lost       stop request / keyboard focus lost
//   e FRAME tx CODE                 character typed (Unicode code point)
//   v FRAME NAME VALUE              a value of the game's own after the
//                                   frame (Replay::addCheck), written when it
//                                   first appears and whenever it changes: a
//                                   signed decimal, or "-" once the game
//                                   stops giving it
//   c FRAME HASH DIGESTS            world check after the frame: 16 hex
//                                   digits, then 4 per object ("-" for none)
//   end FRAME HASH SUM              the last frame, the world after it, and
//                                   the FNV-1a of every byte before this line
// Frames count from 1. Records come in frame order; a frame's events come
// before its values, and those before its check; a name has one value a
// frame. A recording without values (as every one made before they
// existed) compares the world alone. Every interval has its check, and the end comes at most
// one interval after the last, so a file's length in frames is bounded by
// its size. Lines may end in CR LF as well; the sum is over the lines as if
// each ended in LF alone.
//
// A recording cut short (the program was killed) has no "end" line. It
// still reads, up to its last check: `complete` is false, `endFrame` and
// `endHash` are that check's, and later events and any unterminated last
// line (and values) are left out. One without a check reads as nothing and is refused.
struct ReplayFile {
    static constexpr const char* FORMAT_NAME = "tesselink-replay";
    static constexpr int FORMAT_VERSION = 1;
    // Guards against reading something huge by mistake.
    static constexpr std::size_t MAX_BYTES = 64u * 1024u * 1024u;
    static constexpr int MAX_GRID = 1000;
    static constexpr long long MAX_FRAME = 1000000000LL;
    static constexpr int MAX_NAME = 64;
    // Two minutes at 30 frames a second between checks at most: what a file
    // of a few bytes can claim to last.
    static constexpr int MAX_CHECK_EVERY = 3600;

    struct Event {
        long long frame = 0;
        platform::InputEvent input;
    };
    struct Check {
        long long frame = 0;
        std::uint64_t hash = 0;
        std::vector<std::uint16_t> objects;
    };
    // A game's value from this frame on.
    struct Value {
        long long frame = 0;
        std::string name;
        // False from the frame the game stopped giving it.
        bool given = true;
        std::int64_t value = 0;
    };
    // Names of values a file may hold.
    static constexpr std::size_t MAX_VALUES = 64;

    std::string engineVersion;
    std::string game;
    int columns = 0;
    int rows = 0;
    std::uint32_t seed = 1;
    int checkEvery = 0;
    std::vector<Event> events;
    std::vector<Check> checks;
    std::vector<Value> values;
    long long endFrame = 0;
    std::uint64_t endHash = 0;
    // False for a recording without its "end" line.
    bool complete = true;

    // Reads a whole file's text, strictly: any fault refuses it all. 0, or
    // -1 with a one-line reason in `error` ("line 7: ...").
    static int parse(const std::string& text, ReplayFile& out, std::string& error);

    // The lines of a file, for a writer that streams them.
    static std::string headerText(const std::string& engineVersion, const std::string& game,
                                  int columns, int rows, std::uint32_t seed, int checkEvery);
    // "" for an event that is not recorded: OTHER, or text that is no typed
    // character (isTypedCharacter), which the game never receives.
    static std::string eventText(long long frame, const platform::InputEvent& event);
    static std::string checkText(const Check& check);
    static std::string valueText(const Value& value);
    static std::string endText(long long frame, std::uint64_t hash, std::uint64_t sum);
    // A hash as the file writes it: 16 lower-case hexadecimal digits.
    static std::string hashText(std::uint64_t hash);

    // A name the header can carry: 1 to MAX_NAME printable characters, no spaces.
    static bool isValidName(const std::string& name);
};

} // namespace tq
