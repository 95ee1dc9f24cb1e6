/*
 * Computes simplex noise in two and three dimensions and layers it into fractal sums. Reseeding
 * shuffles the table `perm`, which noise only reads: it hashes the lattice corners around a point
 * through the table to choose gradients, then adds up what each corner contributes. fbm and
 * turbulence sample noise once per octave at a scaled position and leave the weighting to sum.
 */
#include "engine/toolkit/Noise.h"

#include "engine/core/Random.h"

namespace tq::toolkit {

namespace {

// The skew that maps the simplex lattice to a square one and back:
// (sqrt(n + 1) - 1) / n and (1 - 1 / sqrt(n + 1)) / n, written out so that
// no library square root is involved.
constexpr double SKEW2 = 0.36602540378443864676;
constexpr double UNSKEW2 = 0.21132486540518711775;
constexpr double SKEW3 = 1.0 / 3.0;
constexpr double UNSKEW3 = 1.0 / 6.0;

// Scales that bring the sum of the corners' contributions to about [-1, 1].
constexpr double SCALE2 = 70.0;
constexpr double SCALE3 = 32.0;

constexpr signed char GRAD2[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1},
                                     {1, 0}, {-1, 0}, {0, 1},  {0, -1}};
constexpr signed char GRAD3[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0},
                                      {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
                                      {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

// NaN fails both comparisons and an infinity fails one, so neither reaches the integer cast in
// floorOf.
bool usable(double v) { return v > -Noise::MAX_COORDINATE && v < Noise::MAX_COORDINATE; }

// Exact for the coordinates usable() lets through.
int floorOf(double v) {
    // The cast drops the fraction towards zero, so negative fractions need one more step down:
    // -2.5 casts to -2 and becomes -3, while -2.0 stays -2.
    const int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
}

double clampUnit(double v) { return v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v); }

double corner2(int gradient, double x, double y) {
    double t = 0.5 - x * x - y * y;
    // The cut has to come before the squaring, which would turn a negative t into a positive
    // contribution. As t reaches 0 at this distance, the corner fades out without a jump.
    if (t < 0.0) {
        return 0.0;
    }
    t *= t;
    const signed char* g = GRAD2[gradient & 7];
    return t * t * (g[0] * x + g[1] * y);
}

double corner3(int gradient, double x, double y, double z) {
    double t = 0.6 - x * x - y * y - z * z;
    if (t < 0.0) {
        return 0.0;
    }
    t *= t;
    const signed char* g = GRAD3[gradient % 12];
    return t * t * (g[0] * x + g[1] * y + g[2] * z);
}

} // namespace

Noise::Noise(std::uint64_t seed) { reseed(seed); }

Noise::Noise(Random& random) { reseed(random); }

void Noise::reseed(std::uint64_t seed) {
    Random random(seed);
    reseed(random);
}

void Noise::reseed(Random& random) {
    // Fisher-Yates with the engine's exact ranges: the same table everywhere.
    for (int i = 0; i < 256; ++i) {
        perm[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    // Calls nextInt 255 times, so a generator shared with other code has moved on afterwards.
    for (int i = 255; i > 0; --i) {
        const int j = random.nextInt(0, i);
        const std::uint8_t kept = perm[static_cast<std::size_t>(i)];
        perm[static_cast<std::size_t>(i)] = perm[static_cast<std::size_t>(j)];
        perm[static_cast<std::size_t>(j)] = kept;
    }
    // The second copy spares the nested lookups a wrap: the largest index is 255 + 1 + 255 = 511,
    // the last entry written here.
    for (std::size_t i = 0; i < 256; ++i) {
        perm[i + 256] = perm[i];
    }
}

double Noise::noise(double x, double y) const {
    if (!usable(x) || !usable(y)) {
        return 0.0;
    }
    // The simplex (triangle) holding the point, and the point's offsets
    // from its three corners.
    const double s = (x + y) * SKEW2;
    // For (1.5, 0.2), s is about 0.622, giving i = 2 and j = 0. Unskewing that corner puts it at
    // about (1.577, -0.423), so the offsets x0 and y0 are about -0.077 and 0.623.
    const int i = floorOf(x + s);
    const int j = floorOf(y + s);
    const double t = (i + j) * UNSKEW2;
    const double x0 = x - (i - t);
    const double y0 = y - (j - t);
    // The larger offset tells which of the two triangles holds the point. A tie may go either way:
    // the middle corner is then at a squared distance of at least 0.5 and adds nothing.
    const int i1 = x0 > y0 ? 1 : 0;
    const int j1 = 1 - i1;
    // One lattice step along an axis moves 1 - UNSKEW2 on that axis and -UNSKEW2 on the other; the
    // far corner is a step along both, hence twice the term.
    const double x1 = x0 - i1 + UNSKEW2;
    const double y1 = y0 - j1 + UNSKEW2;
    const double x2 = x0 - 1.0 + 2.0 * UNSKEW2;
    const double y2 = y0 - 1.0 + 2.0 * UNSKEW2;

    // The mask also wraps negative cells into the table, -1 becoming 255, so the hashing repeats
    // every 256 lattice cells.
    const int ii = i & 255;
    const int jj = j & 255;
    const auto p = [this](int k) { return static_cast<int>(perm[static_cast<std::size_t>(k)]); };
    const double n0 = corner2(p(ii + p(jj)), x0, y0);
    const double n1 = corner2(p(ii + i1 + p(jj + j1)), x1, y1);
    const double n2 = corner2(p(ii + 1 + p(jj + 1)), x2, y2);
    return clampUnit(SCALE2 * (n0 + n1 + n2));
}

double Noise::noise(double x, double y, double z) const {
    if (!usable(x) || !usable(y) || !usable(z)) {
        return 0.0;
    }
    const double s = (x + y + z) * SKEW3;
    const int i = floorOf(x + s);
    const int j = floorOf(y + s);
    const int k = floorOf(z + s);
    const double t = (i + j + k) * UNSKEW3;
    const double x0 = x - (i - t);
    const double y0 = y - (j - t);
    const double z0 = z - (k - t);

    // Which of the six tetrahedra of the cube: the order of the offsets.
    int i1, j1, k1, i2, j2, k2;
    // The path from the first corner to the last takes the axis with the largest offset first.
    // Offsets (0.5, 0.2, 0.4) step along x, then z, then y, so the middle corners are (1, 0, 0)
    // and (1, 0, 1).
    if (x0 >= y0) {
        if (y0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        } else if (x0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
        } else {
            i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
        }
    } else {
        if (y0 < z0) {
            i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
        } else if (x0 < z0) {
            i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
        } else {
            i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        }
    }
    const double x1 = x0 - i1 + UNSKEW3;
    const double y1 = y0 - j1 + UNSKEW3;
    const double z1 = z0 - k1 + UNSKEW3;
    const double x2 = x0 - i2 + 2.0 * UNSKEW3;
    const double y2 = y0 - j2 + 2.0 * UNSKEW3;
    const double z2 = z0 - k2 + 2.0 * UNSKEW3;
    // Three steps of unskewing add up to 0.5, so the last corner lies half a unit further along
    // each axis.
    const double x3 = x0 - 1.0 + 3.0 * UNSKEW3;
    const double y3 = y0 - 1.0 + 3.0 * UNSKEW3;
    const double z3 = z0 - 1.0 + 3.0 * UNSKEW3;

    const int ii = i & 255;
    const int jj = j & 255;
    const int kk = k & 255;
    const auto p = [this](int n) { return static_cast<int>(perm[static_cast<std::size_t>(n)]); };
    const double n0 = corner3(p(ii + p(jj + p(kk))), x0, y0, z0);
    const double n1 = corner3(p(ii + i1 + p(jj + j1 + p(kk + k1))), x1, y1, z1);
    const double n2 = corner3(p(ii + i2 + p(jj + j2 + p(kk + k2))), x2, y2, z2);
    const double n3 = corner3(p(ii + 1 + p(jj + 1 + p(kk + 1))), x3, y3, z3);
    return clampUnit(SCALE3 * (n0 + n1 + n2 + n3));
}

// A mean weighted by amplitude. Samples 0.6 and -0.4 with a gain of 0.5 give (0.6 - 0.2) / 1.5,
// about 0.27; with ABSOLUTE they give (0.6 + 0.2) / 1.5, about 0.53.
template <bool ABSOLUTE, class Sample>
double Noise::sum(Sample sample, int octaves, double lacunarity, double gain) {
    octaves = octaves < 1 ? 1 : (octaves > MAX_OCTAVES ? MAX_OCTAVES : octaves);
    double total = 0.0;
    double weight = 0.0;
    double frequency = 1.0;
    double amplitude = 1.0;
    for (int o = 0; o < octaves; ++o) {
        const double v = sample(frequency);
        total += amplitude * (ABSOLUTE && v < 0.0 ? -v : v);
        weight += amplitude;
        // Once scaling carries a coordinate past the usable range, noise returns 0 for that
        // octave, yet its amplitude still counts in the weight and pulls the mean towards 0.
        frequency *= lacunarity;
        amplitude *= gain;
    }
    // A negative gain can cancel the weights out.
    return weight > 0.0 ? clampUnit(total / weight) : 0.0;
}

// Samples keep their sign, so octaves can cancel each other and the result lies in [-1, 1].
double Noise::fbm(double x, double y, int octaves, double lacunarity, double gain) const {
    return sum<false>([&](double f) { return noise(x * f, y * f); }, octaves, lacunarity, gain);
}

double Noise::fbm(double x, double y, double z, int octaves, double lacunarity, double gain) const {
    return sum<false>([&](double f) { return noise(x * f, y * f, z * f); }, octaves, lacunarity,
                      gain);
}

// Folding each octave at zero leaves creases where the noise changes sign. With a gain of 0 or
// more the result lies in [0, 1].
double Noise::turbulence(double x, double y, int octaves, double lacunarity, double gain) const {
    return sum<true>([&](double f) { return noise(x * f, y * f); }, octaves, lacunarity, gain);
}

double Noise::turbulence(double x, double y, double z, int octaves, double lacunarity,
                         double gain) const {
    return sum<true>([&](double f) { return noise(x * f, y * f, z * f); }, octaves, lacunarity,
                     gain);
}

} // namespace tq::toolkit
