#pragma once

#include <array>
#include <cstdint>

namespace tq {
class Random;
}

namespace tq::toolkit {

// Seeded simplex noise in two and three dimensions, with fractal sums
// (fBm) and turbulence on top. A value depends only on the seed and the
// point: the same on every platform and compiler, so terrain or textures
// built from it come back the same in a replay. The arithmetic is plain
// IEEE double (adds, multiplies, compares), with no library maths.
//
// Noise is 0 at whole-number lattice points and changes smoothly between
// them; a feature is about one unit wide, so scale coordinates down
// (x * 0.05) for broad shapes. Coordinates must lie within +-MAX_COORDINATE;
// outside it, or for NaN, every function returns 0.
class Noise {
public:
    static constexpr double MAX_COORDINATE = 268435456.0; // 2^28
    static constexpr int MAX_OCTAVES = 30;

    // Seeded with `seed`.
    explicit Noise(std::uint64_t seed = 0);
    // Seeded from the next draws of `random`.
    explicit Noise(Random& random);

    void reseed(std::uint64_t seed);
    void reseed(Random& random);

    // In [-1, 1].
    double noise(double x, double y) const;
    double noise(double x, double y, double z) const;

    // The sum of `octaves` layers of noise, each `lacunarity` times the
    // frequency and `gain` times the amplitude of the one before, divided by
    // the sum of the amplitudes: in [-1, 1]. Octaves are clamped to
    // [1, MAX_OCTAVES].
    double fbm(double x, double y, int octaves, double lacunarity = 2.0, double gain = 0.5) const;
    double fbm(double x, double y, double z, int octaves, double lacunarity = 2.0,
               double gain = 0.5) const;

    // As fbm, of the absolute value of each layer: in [0, 1], with sharp
    // creases where the noise crosses zero (marble, flames, clouds).
    double turbulence(double x, double y, int octaves, double lacunarity = 2.0,
                      double gain = 0.5) const;
    double turbulence(double x, double y, double z, int octaves, double lacunarity = 2.0,
                      double gain = 0.5) const;

private:
    template <bool ABSOLUTE, class Sample>
    static double sum(Sample sample, int octaves, double lacunarity, double gain);

    // A permutation of 0..255, twice over so that sums of indices need no wrap.
    std::array<std::uint8_t, 512> perm{};
};

} // namespace tq::toolkit
