#pragma once
#include <string>
#include <vector>

#include "data/AchieveData.h"
#include "data/AchieveType.h"
#include "frame/Singleton.h"

namespace bm {

// Keeps the player's lifetime achievements (the player record's achieveData):
// tier n of an achievement is reached at n times its base target, and claiming
// a tier opens the next. The counters are never reset.
class AchieveManager : public Singleton<AchieveManager> {
 public:
  // The achievement list of a new player: one achievement per kind, in the
  // order of their values, each at tier 1 with its configured target and reward.
  std::vector<AchieveData> InitAchieve(const AchieveConfig& cfg) const {
    return AchieveData::OnePerType(cfg);
  }
  // Reports progress: the gold spent (num) for GoldCost, the best score for
  // Score5000 (num ignored), one more for the others. Raises RefreshRedTip and
  // saves the record, also for a kind missing from the list.
  void UpdateAchieveProgress(AchieveType type, int num);

  // The achievement of that kind, or null.
  AchieveData* GetAchieveData(AchieveType type);
  bool IsAchieveFinish(AchieveType type);
  // Claims the current tier when it is finished and unclaimed: marks it, opens
  // the next tier, saves, raises RefreshRedTip. The caller pays its gold after.
  bool GetAchieveReward(AchieveType type);
  // Share of the current tier done, 0..1.
  float GetAchieveProgress(AchieveType type);
  // The achievement's line with its current tier's target; "" for a kind the game does not have.
  std::string GetAchieveContext(AchieveType type);
  // Finished tiers waiting to be claimed (one per achievement at most).
  int GetRed() const;
  bool IsRed() const { return GetRed() > 0; }
  // Closest to done first.
  void Sort();
};

}  // namespace bm
