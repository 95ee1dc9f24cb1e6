/*
 * Holds the noise field to fixed numbers and to its rules: one seed gives one field, values stay
 * in range, neighbouring points lie close, and bad input has a defined answer. Most checks use ==,
 * because equal seeds must agree in every bit and not merely come near. Single samples come first
 * in each test, and the octave sums, fbm and turbulence, are then tied back to them or to their
 * own limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Random.h"
#include "engine/toolkit/Noise.h"

namespace tq::toolkit {
namespace {

// Values printed once with %.17g and compared exactly: a change of compiler,
// optimisation or platform must not move a single bit.
struct Golden {
    double x, y, z;
    double two;   // noise(x, y)
    double three; // noise(x, y, z)
};

TEST(NoiseTest, GoldenValuesAreExact) {
    const Noise noise(42);
    const Golden cases[] = {
        {0.5, 0.25, 0.75, -0.25518329047633054, 0.42775624999999989},
        {1.3, -2.7, 0.1, -0.83727571149672009, 0.014996484213991801},
        {-10.125, 3.5, 7.25, -0.63074264684374892, -0.46857323845443372},
        {123.456, -78.9, 0.001, -0.0079115615748295669, -0.95629829578946834},
        {0.0, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Golden& c : cases) {
        // EXPECT_EQ compares doubles with ==, without the few units of slack EXPECT_DOUBLE_EQ
        // allows. A NaN fails too, as it equals nothing.
        EXPECT_EQ(noise.noise(c.x, c.y), c.two) << c.x << "," << c.y;
        EXPECT_EQ(noise.noise(c.x, c.y, c.z), c.three) << c.x << "," << c.y << "," << c.z;
    }
    // The third argument is an octave count here, not z: this is the two-dimensional sum over five
    // octaves. The calls with z put the count fourth.
    EXPECT_EQ(noise.fbm(1.3, -2.7, 5), -0.6050488019099709);
    EXPECT_EQ(noise.fbm(1.3, -2.7, 0.1, 4, 2.0, 0.5), -0.091969743310837196);
    EXPECT_EQ(noise.turbulence(1.3, -2.7, 5), 0.74369148879892655);
    EXPECT_EQ(noise.turbulence(1.3, -2.7, 0.1, 4, 2.0, 0.5), 0.2237391089426613);
    EXPECT_EQ(Noise(43).noise(1.3, -2.7), -0.420419349580127);
}

TEST(NoiseTest, ASeedOrARandomSourceGivesTheSameFieldAndOtherSeedsAnother) {
    Random source(42);
    // Nothing has drawn from the source yet, so the field is built from the start of the sequence
    // for 42, as the one made from the number must be.
    Noise fromSource(source);
    const Noise fromSeed(42);
    // Starts from another seed, so anything left over from 7 after reseed would show as a
    // difference.
    Noise reseeded(7);
    reseeded.reseed(42);
    int differs = 0;
    for (int i = 0; i < 50; ++i) {
        const double x = i * 0.37 - 9.0;
        const double y = i * 0.21 + 3.0;
        EXPECT_EQ(fromSource.noise(x, y), fromSeed.noise(x, y));
        EXPECT_EQ(reseeded.noise(x, y, 0.5), fromSeed.noise(x, y, 0.5));
        // Two fields may happen to agree at a point, so the test asks for at least 41 differences
        // in 50, not for all.
        differs += Noise(43).noise(x, y) != fromSeed.noise(x, y) ? 1 : 0;
    }
    EXPECT_GT(differs, 40);
}

TEST(NoiseTest, ValuesStayInRangeAndChangeSmoothly) {
    const Noise noise(5);
    Random r(9);
    for (int i = 0; i < 20000; ++i) {
        // Scaling and shifting puts negative coordinates in the sample as well: a draw of 0.25
        // becomes -50.
        const double x = r.nextReal() * 200.0 - 100.0;
        const double y = r.nextReal() * 200.0 - 100.0;
        const double z = r.nextReal() * 200.0 - 100.0;
        for (const double v : {noise.noise(x, y), noise.noise(x, y, z), noise.fbm(x, y, 6),
                               noise.fbm(x, y, z, 3, 1.9, 0.6)}) {
            ASSERT_GE(v, -1.0);
            ASSERT_LE(v, 1.0);
        }
        for (const double v : {noise.turbulence(x, y, 4), noise.turbulence(x, y, z, 4)}) {
            ASSERT_GE(v, 0.0);
            ASSERT_LE(v, 1.0);
        }
        // A step of a thousandth of a unit moves the value by little.
        EXPECT_LT(std::fabs(noise.noise(x, y) - noise.noise(x + 0.001, y)), 0.02);
        EXPECT_LT(std::fabs(noise.noise(x, y, z) - noise.noise(x, y, z + 0.001)), 0.02);
    }
}

TEST(NoiseTest, OddInputGivesZeroOrAClampedSum) {
    const Noise noise(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The last entry is the limit itself, so a coordinate exactly at -MAX_COORDINATE already
    // counts as out of range.
    for (const double bad : {nan, inf, -inf, 1e12, -Noise::MAX_COORDINATE}) {
        EXPECT_EQ(noise.noise(bad, 1.5), 0.0) << bad;
        EXPECT_EQ(noise.noise(1.5, 2.5, bad), 0.0) << bad;
    }
    // Octaves below one count as one; a huge count stops at the most.
    EXPECT_EQ(noise.fbm(1.3, 2.1, 0), noise.noise(1.3, 2.1));
    EXPECT_EQ(noise.fbm(1.3, 2.1, -4), noise.noise(1.3, 2.1));
    EXPECT_EQ(noise.fbm(1.3, 2.1, 1000), noise.fbm(1.3, 2.1, Noise::MAX_OCTAVES));
    EXPECT_EQ(noise.turbulence(1.3, 2.1, 1), std::fabs(noise.noise(1.3, 2.1)));
}

} // namespace
} // namespace tq::toolkit
