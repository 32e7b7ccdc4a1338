/*
 * Converts a daily task to and from its saved JSON object; both directions spell out the same five
 * member names, so a name changed in one must be changed in the other.
 */
#include "data/TaskData.h"

#include "data/JsonFields.h"

namespace bm {

nlohmann::ordered_json TaskData::ToJson() const {
  nlohmann::ordered_json j;
  j["type"] = static_cast<int>(type);
  j["target"] = target;
  j["progress"] = progress;
  j["reward"] = reward;
  j["isReward"] = isReward;
  return j;
}

std::string TaskData::ReadJson(const nlohmann::json& j, const std::string& where,
                               std::vector<std::string>* mended) {
  JsonFields f(j, where, mended);
  f.Enum("type", type);
  f.Clamped("target", target);
  f.Clamped("progress", progress);
  f.Clamped("reward", reward);
  f.Bool("isReward", isReward);
  return f.error();
}

}  // namespace bm
