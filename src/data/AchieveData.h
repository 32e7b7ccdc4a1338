#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/AchieveType.h"

namespace bm {

// The achievement settings of the configuration: per achievement kind
// (its integer value), [base target, gold reward per tier].
using AchieveConfig = std::map<int, std::vector<int>>;

// One lifetime achievement with tiers: tier n is reached at n times the base target.
class AchieveData {
 public:
  AchieveData() = default;
  // A new achievement of kind `type` at tier 1, with its target and reward
  // from the configuration.
  AchieveData(AchieveType type, const AchieveConfig& cfg);

  AchieveType type = AchieveType::Score5000;
  int target = 0;  // base target of one tier
  int progress = 0;
  bool isReward = false;  // the current tier is claimed
  int targetIdx = 1;      // current tier, from 1
  int reward = 0;         // gold per tier

  // Goal of the current tier.
  int Target() const { return target * targetIdx; }
  int Reward() const { return reward; }
  // Opens the next tier.
  void Finish() {
    isReward = false;
    targetIdx += 1;
  }

  // One new achievement per kind, in the order of their values.
  static std::vector<AchieveData> OnePerType(const AchieveConfig& cfg);

  // Members "type", "target", "progress", "isReward", "targetIdx", "reward",
  // then "Target" and "Reward" for whoever reads the text.
  nlohmann::ordered_json ToJson() const;
  // Rebuilds a saved achievement: a new one of its saved "type", then the
  // saved members over it ("Target" and "Reward" are not read). Returns the
  // error, "" when it read. Counts outside 0..INT_MAX (a tier below 1) are
  // kept within it, described in `mended`.
  static std::string ReadJson(const nlohmann::json& j, const std::string& where, const AchieveConfig& cfg,
                              AchieveData& out, std::vector<std::string>* mended = nullptr);

  bool operator==(const AchieveData&) const = default;
};

}  // namespace bm
