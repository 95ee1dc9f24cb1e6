#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace tq::test {
namespace {

// The raw bits are the standard's 64-bit Mersenne Twister: the standard
// names its 10000th output for the default seed, 5489.
TEST(Random, RawBitsAreTheStandardGenerator) {
    Random random(5489);
    for (int i = 0; i < 9999; ++i) {
        random.nextBits();
    }
    EXPECT_EQ(random.nextBits(), 9981545732273789042ULL);
}

// Golden values: the same seed gives these on every platform and compiler.
// A change here breaks every recorded game that draws from the source.
TEST(Random, ASeedGivesAFixedSequence) {
    Random random(42);
    std::vector<int> dice;
    for (int i = 0; i < 10; ++i) {
        dice.push_back(random.nextInt(1, 6));
    }
    EXPECT_EQ(dice, (std::vector<int>{1, 3, 5, 1, 6, 3, 5, 1, 5, 2}));
    EXPECT_EQ(random.nextInt(INT_MIN, INT_MAX), -1950531765);
    EXPECT_EQ(random.nextReal(), 0.52370558897433983);
    EXPECT_EQ(random.chance(0.5), false);
}

TEST(Random, SettingTheSeedStartsItsSequenceOver) {
    Random random(7);
    EXPECT_EQ(random.getSeed(), 7u);
    const std::uint64_t seeds[] = {0, 1, 0xffffffffULL, 0xffffffffffffffffULL};
    for (std::uint64_t seed : seeds) {
        SCOPED_TRACE(seed);
        random.setSeed(seed);
        EXPECT_EQ(random.getSeed(), seed);
        std::vector<int> first;
        for (int i = 0; i < 20; ++i) {
            first.push_back(random.nextInt(0, 1000));
        }
        EXPECT_EQ(random.getSeed(), seed);
        Random again(random.getSeed());
        std::vector<int> second;
        for (int i = 0; i < 20; ++i) {
            second.push_back(again.nextInt(0, 1000));
        }
        EXPECT_EQ(first, second);
    }
    Random other(8);
    Random seven(7);
    EXPECT_NE(other.nextBits(), seven.nextBits());
}

TEST(Random, IntsStayInTheirRangeAndReachBothEnds) {
    struct Case {
        int low;
        int high;
    };
    const Case cases[] = {
        {0, 0}, {1, 6}, {-3, 3}, {-10, -8}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 2},
        {6, 1}, // reversed: the same range as 1 to 6
    };
    Random random(2024);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " to " << c.high);
        const int low = c.low < c.high ? c.low : c.high;
        const int high = c.low < c.high ? c.high : c.low;
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int value = random.nextInt(c.low, c.high);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            seen.insert(value);
        }
        EXPECT_EQ(*seen.begin(), low);
        EXPECT_EQ(*seen.rbegin(), high);
        EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(high) - low + 1);
    }
    // The whole range of int works too.
    for (int i = 0; i < 100; ++i) {
        random.nextInt(INT_MIN, INT_MAX);
    }
}

TEST(Random, RealsAndChancesKeepTheirBounds) {
    Random random(99);
    int heads = 0;
    for (int i = 0; i < 10000; ++i) {
        const double real = random.nextReal();
        ASSERT_GE(real, 0.0);
        ASSERT_LT(real, 1.0);
        EXPECT_FALSE(random.chance(0.0));
        EXPECT_FALSE(random.chance(-1.0));
        EXPECT_TRUE(random.chance(1.0));
        EXPECT_TRUE(random.chance(2.0));
        heads += random.chance(0.5) ? 1 : 0;
    }
    // Far from either end; a fixed seed makes this exact, not flaky.
    EXPECT_GT(heads, 4500);
    EXPECT_LT(heads, 5500);
}

TEST(Random, EveryChanceDrawsOneNumber) {
    Random a(5);
    Random b(5);
    a.chance(0.0);
    a.chance(1.0);
    b.nextReal();
    b.nextReal();
    EXPECT_EQ(a.nextBits(), b.nextBits());
}

TEST(Random, TheEngineSourceIsOneObjectSeededFromTheClock) {
    Random& engine = Random::engine();
    EXPECT_EQ(&engine, &Random::engine());
    // Two clock seeds a moment apart differ.
    EXPECT_NE(Random::clockSeed(), Random::clockSeed());
    const std::uint64_t before = engine.getSeed();
    engine.setSeed(31);
    EXPECT_EQ(Random::engine().getSeed(), 31u);
    engine.setSeed(before);
}

} // namespace
} // namespace tq::test
