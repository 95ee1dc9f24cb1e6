#pragma once

#include <cstdint>

namespace dungeon {

// A small seeded random source: the same seed, the same dungeon. Each map
// gets its own, so a level depends on its seed alone and not on how many
// rolls the goblins made before it.
class Dice {
public:
    explicit Dice(std::uint32_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint32_t newSeed) {
        seed = newSeed;
        state = newSeed;
    }
    std::uint32_t getSeed() const { return seed; }
    // A whole number from low to high, both included.
    int nextInt(int low, int high) {
        if (high <= low) {
            return low;
        }
        const auto span = static_cast<std::uint32_t>(high - low) + 1u;
        return low + static_cast<int>(next() % span);
    }

private:
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    std::uint32_t seed = 1;
    std::uint32_t state = 1;
};

} // namespace dungeon
