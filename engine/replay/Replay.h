#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/replay/ReplayOptions.h"

namespace tq {

// Recording and playback for any game on the engine. A game reads the
// flags (ReplayOptions), calls install() before GameManager::startUp(),
// and returns finish() from main() after GameManager::shutDown():
//
//   tq::ReplayOptions replay;
//   if (replay.parse(argc, argv, error) != 0) { usage; return 2; }
//   tq::Replay::install(replay, "mygame");
//   GameManager::startUp(); ...; run(); shutDown();
//   return tq::Replay::finish();
//
// Nothing is recorded or changed unless a flag asks for it. When one does,
// install() seeds both rand() and the engine's source, Random::engine(), with
// the seed in force: --seed N, the recording's seed on playback, else 1 (the
// C library's own default). A game that draws from either, and does not
// reseed it, replays exactly.
class Replay {
public:
    // Sets up what the options ask for: a recorder or a player handed to the
    // game manager (reading the file now; a fault is logged at start-up, and
    // the game then ends before its first frame), and for --fast the null
    // display and audio and no waiting between frames. 0, or -1 when the
    // options do not validate (nothing is installed).
    static int install(const ReplayOptions& options, const std::string& game);
    // For a game with no flags of its own, the one call: reads every
    // argument after the program name and installs. 0; -1 after printing
    // the fault and a usage line to standard error (exit with status 2).
    static int installFromCommandLine(int argc, const char* const* argv, const std::string& game);
    // For a game with its own generator: the seed to use, the recording's
    // when playing back, --seed when given, else `fallback`; a recording
    // then keeps it. rand() and Random::engine() are seeded with it when it
    // is new. Call after install() and before GameManager::startUp().
    static std::uint32_t chooseSeed(std::uint32_t fallback);
    // The seed in force.
    static std::uint32_t getSeed();
    // True while a replay is installed for playback: a game keeps what it
    // would save (records, settings) to itself then.
    static bool isPlaying();
    // True while a recording is installed: the round is real, but a game
    // that keeps recorded rounds out of its high scores (their seed may be
    // chosen with --seed) asks this.
    static bool isRecording();

    // A value of the game's own that recordings keep and playback compares
    // after every frame: a score, a level, a digest of the board. A
    // recording whose rules changed then diverges at the first frame where
    // one differs, and says which: "game value 'score' is 120, recorded
    // 100". The function is called after each frame, only while recording
    // or playing back. `name`: 1 to 64 printable characters, no spaces; the
    // same name again replaces the function. A recording without values
    // (one made before the game added them) compares the world alone. -1
    // (logged) for a name a file cannot hold or more than 64 values. Add
    // them before the first frame, or when the object they read appears.
    static int addCheck(const std::string& name, std::function<std::int64_t()> value);
    // Before the object a check reads goes away; recordings note that it
    // stopped. reset() and finish() remove every check.
    static void removeCheck(const std::string& name);
    // A 64-bit digest (FNV-1a) of some bytes, for a check over a board.
    static std::int64_t digest(const void* data, std::size_t size);

    // After shut-down: prints how playback ended (standard output, or
    // standard error when it failed) and gives main()'s exit status: 0, 1
    // when the file was refused, the recording or a picture asked for could
    // not be written, 3
    // when playback diverged, 4 when a recording without its end line was
    // played to its last check. Removes what install() set up.
    static int finish();
    // Removes what install() set up, and the game's checks, silently.
    static void reset();

    // Exit statuses of finish().
    static constexpr int EXIT_REFUSED = 1;
    static constexpr int EXIT_DIVERGED = 3;
    static constexpr int EXIT_CUT_SHORT = 4;
};

} // namespace tq
