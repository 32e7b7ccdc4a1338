#pragma once
#include <vector>

#include "data/AchieveData.h"
#include "data/AchieveType.h"
#include "frame/Singleton.h"

namespace bm {

// Keeps the player's lifetime achievements.
class AchieveManager : public Singleton<AchieveManager> {
 public:
  // The achievement list of a new player: one achievement per kind, in the
  // order of their values, each at tier 1 with its configured target and reward.
  std::vector<AchieveData> InitAchieve(const AchieveConfig& cfg) const {
    return AchieveData::OnePerType(cfg);
  }
  // Reports progress towards an achievement: the gold spent for GoldCost, the
  // best score for Score5000, one more for the others. The tiers are counted
  // here once the achievement board exists; until then nothing is recorded.
  void UpdateAchieveProgress(AchieveType /*type*/, int /*num*/) {}
  // An achievement waits to be claimed; none can until the board exists.
  bool IsRed() const { return false; }
};

}  // namespace bm
