/*
 * Checks the engine's random draws against the standard library's distributions, fed by a second
 * generator with the same seed, and then by their bounds alone. Range and Value draw from one
 * generator set by Seed, while Below takes its generator from the caller. The comparison is
 * compiled only for libstdc++, since other libraries may turn the same raw numbers into different
 * results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Random.h"

namespace {

// The draws are written out so that a seed gives the same round with every C++
// library; on the desktop's they must draw exactly as its own distributions did,
// or every seeded run and saved record of the desktop would play differently.
#if defined(__GLIBCXX__)
TEST(RandomTest, DrawsAsTheDesktopLibraryDoesForEveryRangeAndSeed) {
  // The last range spans 2^32 values, one more than 32 bits can count, and the first has a single
  // value.
  const std::vector<std::pair<int, int>> ranges = {{0, 0},          {0, 1},
                                                   {1, 6},          {-5, 5},
                                                   {0, 99},         {-1000000, 1000000},
                                                   {0, 2147483646}, {-2147483647 - 1, 2147483647}};
  for (uint64_t seed : {1ull, 11ull, 20240612ull, 0x9e3779b97f4a7c15ull}) {
    for (const auto& [lo, hi] : ranges) {
      engine::Random::Seed(seed);
      std::mt19937_64 ref(seed);
      // A draw that took a different number of raw values would put the two generators out of step
      // and show in later draws.
      for (int i = 0; i < 200; ++i)
        ASSERT_EQ(engine::Random::Range(lo, hi), std::uniform_int_distribution<int>(lo, hi)(ref))
            << "seed " << seed << " [" << lo << ", " << hi << "] draw " << i;
    }
    engine::Random::Seed(seed);
    std::mt19937_64 ref(seed);
    for (int i = 0; i < 200; ++i) {
      ASSERT_EQ(engine::Random::Value(), std::uniform_real_distribution<float>(0.0f, 1.0f)(ref)) << i;
      ASSERT_EQ(engine::Random::Range(-3.5f, 12.25f),
                std::uniform_real_distribution<float>(-3.5f, 12.25f)(ref))
          << i;
    }
    std::mt19937_64 mine(seed), theirs(seed);
    // The last n is just over half of 2^64, so nearly half of the raw values must be rejected and
    // drawn again.
    for (uint64_t n : {1ull, 2ull, 3ull, 7ull, 1000ull, (1ull << 63) + 5})
      for (int i = 0; i < 100; ++i)
        ASSERT_EQ(engine::Random::Below(mine, n), std::uniform_int_distribution<uint64_t>(0, n - 1)(theirs))
            << n;
  }
}
#endif

TEST(RandomTest, StaysInsideItsBoundsAndReachesBothEnds) {
  engine::Random::Seed(7);
  bool lo = false, hi = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = engine::Random::Range(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    lo |= v == -2;
    hi |= v == 2;
    const float f = engine::Random::Value();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
  EXPECT_TRUE(lo && hi);
  std::mt19937_64 g(3);
  // Empty and reversed ranges have defined results: 0 for Below, the first argument for the
  // others.
  EXPECT_EQ(engine::Random::Below(g, 0), 0u);
  EXPECT_EQ(engine::Random::Below(g, 1), 0u);
  EXPECT_EQ(engine::Random::RangeExclusive(4, 4), 4);
  EXPECT_EQ(engine::Random::Range(9, 3), 9);
}

}  // namespace
