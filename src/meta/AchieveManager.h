#pragma once
#include <vector>

#include "data/AchieveData.h"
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
};

}  // namespace bm
