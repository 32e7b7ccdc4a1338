#include "data/_challengeData.h"

#include <ctime>

#include "data/JsonFields.h"
#include "engine/core/Clock.h"

namespace bm {
namespace {
// Local midnight of the current day in seconds since 1970 (the game's day key).
int64_t TodayMidnight() {
  std::time_t now = static_cast<std::time_t>(engine::Clock::NowSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  local.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&local));
}
}  // namespace

_challengeData::_challengeData() : InitTime(TodayMidnight()) {}

nlohmann::ordered_json _challengeData::ToJson() const {
  nlohmann::ordered_json j;
  j["progress"] = progress;
  j["freeReward"] = freeReward;
  j["vipReward"] = vipReward;
  j["InitTime"] = InitTime;
  j["target"] = target;
  return j;
}

std::string _challengeData::ToJsonText() const { return ToJson().dump(); }

bool _challengeData::FromJsonText(const std::string& text, _challengeData& out, std::string& error) {
  nlohmann::json j;
  if (!ParseSavedText(text, j, error)) {
    error = "challenge: " + error;
    return false;
  }
  return FromJson(j, out, error);
}

bool _challengeData::FromJson(const nlohmann::json& j, _challengeData& out, std::string& error) {
  _challengeData d;
  JsonFields f(j, "challenge");
  f.Int("progress", d.progress);
  f.IntArray("freeReward", d.freeReward);
  f.IntArray("vipReward", d.vipReward);
  f.Long("InitTime", d.InitTime);
  f.IntArray("target", d.target);
  if (!f.ok()) {
    error = f.error();
    return false;
  }
  out = d;
  return true;
}

}  // namespace bm
