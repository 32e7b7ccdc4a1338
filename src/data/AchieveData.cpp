/*
 * Creates achievements from the configured target and reward of their kind and carries them to and
 * from saved JSON. A saved one starts out as a new one of its kind, and the saved members are then
 * laid over it. Members missing from the save therefore keep their configured values.
 */
#include "data/AchieveData.h"

#include "data/JsonFields.h"
#include "engine/core/Log.h"

namespace bm {

AchieveData::AchieveData(AchieveType type, const AchieveConfig& cfg) : type(type) {
  auto it = cfg.find(static_cast<int>(type));
  if (it != cfg.end() && it->second.size() >= 2) {
    target = it->second[0];
    reward = it->second[1];
  } else {
    // Zero target and reward: the achievement shows but never pays.
    engine::Log::Error("no achievement settings for type " + std::to_string(static_cast<int>(type)));
  }
}

std::vector<AchieveData> AchieveData::OnePerType(const AchieveConfig& cfg) {
  std::vector<AchieveData> list;
  list.reserve(kAchieveTypeCount);
  for (int t = 0; t < kAchieveTypeCount; ++t) list.emplace_back(static_cast<AchieveType>(t), cfg);
  return list;
}

nlohmann::ordered_json AchieveData::ToJson() const {
  nlohmann::ordered_json j;
  j["type"] = static_cast<int>(type);
  j["target"] = target;
  j["progress"] = progress;
  j["isReward"] = isReward;
  j["targetIdx"] = targetIdx;
  j["reward"] = reward;
  j["Target"] = Target();
  j["Reward"] = Reward();
  return j;
}

std::string AchieveData::ReadJson(const nlohmann::json& j, const std::string& where, const AchieveConfig& cfg,
                                  AchieveData& out, std::vector<std::string>* mended) {
  JsonFields f(j, where, mended);
  AchieveType savedType = AchieveType::Score5000;
  f.Enum("type", savedType);
  if (!f.ok()) return f.error();
  // A kind we do not know has no settings to start from; the player record
  // leaves it out (see _playData::Mend).
  const int t = static_cast<int>(savedType);
  // The range is tested first so that an unknown kind gets a plain default object and does not
  // reach the constructor's error log.
  AchieveData a = t >= 0 && t < kAchieveTypeCount ? AchieveData(savedType, cfg) : AchieveData();
  a.type = savedType;
  f.Clamped("target", a.target);
  f.Clamped("progress", a.progress);
  f.Bool("isReward", a.isReward);
  f.Clamped("targetIdx", a.targetIdx, 1);
  f.Clamped("reward", a.reward);
  if (!f.ok()) return f.error();
  // `out` is written only after every member has read, so a failed read leaves the caller's object
  // as it was.
  out = a;
  return "";
}

}  // namespace bm
