#include "engine/core/Random.h"

#include <chrono>
#include <limits>
#include <utility>

namespace tq {

Random::Random(std::uint64_t newSeed) : generator(newSeed), seed(newSeed) {}

Random& Random::engine() {
    static Random instance(clockSeed());
    return instance;
}

std::uint64_t Random::clockSeed() {
    // The wall clock in nanoseconds, mixed (splitmix64's finaliser) so that
    // runs started close together still get unrelated seeds.
    std::uint64_t z =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

void Random::setSeed(std::uint64_t newSeed) {
    seed = newSeed;
    generator.seed(newSeed);
}

std::uint64_t Random::getSeed() const { return seed; }

std::uint64_t Random::nextBits() { return generator(); }

int Random::nextInt(int low, int high) {
    if (high < low) {
        std::swap(low, high);
    }
    // At most 2^32 values: rejecting draws at or above the largest multiple
    // of the span keeps every value equally likely.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = max - (max % span + 1) % span;
    std::uint64_t bits = generator();
    while (bits > limit) {
        bits = generator();
    }
    return static_cast<int>(static_cast<std::int64_t>(low) +
                            static_cast<std::int64_t>(bits % span));
}

double Random::nextReal() { return static_cast<double>(generator() >> 11) * 0x1.0p-53; }

bool Random::chance(double probability) { return nextReal() < probability; }

} // namespace tq
