// The weighted draw both prize wheels use: each prize comes up with
// probability weight / total, a zero weight never.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "meta/DrawManager.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

const std::vector<std::vector<int>> kWeightTables = {
    {20, 12, 16, 10, 12, 8, 8, 5, 4, 3, 1, 1},  // shaped like the spin wheel's
    {0, 1, 1, 1, 1, 1},                         // a first prize that must never come up
    {1, 1, 0},                                  // nor a last one
    {5, 0, 0, 3},
    {7},
};

long long Total(const std::vector<int>& w) { return std::accumulate(w.begin(), w.end(), 0LL); }

TEST(WeightedDraw, EachPrizeTakesExactlyItsWeightOfTheDrawnNumbers) {
  for (const auto& weights : kWeightTables) {
    std::vector<int> hits(weights.size(), 0);
    for (long long r = 0; r < Total(weights); ++r)
      ++hits.at(static_cast<size_t>(DrawManager::PickByWeight(weights, r)));
    EXPECT_EQ(hits, weights) << "over every number from 0 to the total less one";
  }
}

// Chi-square of the counts against weight / total; the bound is the 0.1 % tail.
TEST(WeightedDraw, DrawsOnAFixedSeedFollowTheWeights) {
  // 99.9 % points of chi-square for 1..11 degrees of freedom.
  const double kBound[] = {0, 10.83, 13.82, 16.27, 18.47, 20.52, 22.46, 24.32, 26.12, 27.88, 29.59, 31.26};
  constexpr int kDraws = 200000;
  for (const auto& weights : kWeightTables) {
    test::ResetWorld();
    engine::Random::Seed(19);
    std::vector<int> hits(weights.size(), 0);
    for (int i = 0; i < kDraws; ++i) ++hits.at(static_cast<size_t>(DrawManager::WeightedPick(weights)));
    double chi = 0;
    int free = -1;
    for (size_t i = 0; i < weights.size(); ++i) {
      if (weights[i] == 0) {
        EXPECT_EQ(hits[i], 0) << "prize " << i << " has no weight";
        continue;
      }
      const double expected = kDraws * static_cast<double>(weights[i]) / static_cast<double>(Total(weights));
      chi += (hits[i] - expected) * (hits[i] - expected) / expected;
      ++free;
    }
    if (free > 0) {
      EXPECT_LT(chi, kBound[free]) << "weights of " << weights.size() << " prizes";
    }
  }
}

TEST(WeightedDraw, WeightsOfNothingGiveTheFirstPrizeAndSaySo) {
  test::ResetWorld();
  for (const std::vector<int>& weights : {std::vector<int>{0, 0, 0}, std::vector<int>{}}) {
    engine::LogCapture log;
    EXPECT_EQ(DrawManager::WeightedPick(weights), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "weights add up to 0"), 1);
  }
}

}  // namespace
}  // namespace bm
