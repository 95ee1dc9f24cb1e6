#pragma once

#include <cstdint>
#include <random>

namespace tq {

// A seeded source of random numbers whose sequence for a seed is the same on
// every platform and compiler: the 64-bit Mersenne Twister (std::mt19937_64,
// whose output the C++ standard fixes), mapped to ranges by this class rather
// than by the standard distributions, whose results differ between libraries.
//
// The engine keeps one, Random::engine(), seeded from the clock when first
// used; a game reads the seed back to log or show it, or sets its own. A
// recording or replay (engine/replay/Replay.h) seeds it with the seed it
// stores, so a game that draws only from it replays exactly. A game may keep
// its own Random objects as well.
class Random {
public:
    // Seeded with `seed`.
    explicit Random(std::uint64_t seed = 1);

    // The engine's source; its first use seeds it from the clock.
    static Random& engine();
    // A seed taken from the clock, different from run to run.
    static std::uint64_t clockSeed();

    // Starts the sequence for `seed` over.
    void setSeed(std::uint64_t seed);
    // The seed the sequence started from.
    std::uint64_t getSeed() const;

    // A whole number from low to high, both included, every value equally
    // likely. When high < low the two are swapped.
    int nextInt(int low, int high);
    // A number in [0, 1), in steps of 2^-53.
    double nextReal();
    // True with the given probability: never at 0 or below, always at 1 or
    // above. Draws one number either way, so the sequence does not depend on p.
    bool chance(double probability);
    // The next raw 64 bits.
    std::uint64_t nextBits();

private:
    std::mt19937_64 generator;
    std::uint64_t seed;
};

} // namespace tq
