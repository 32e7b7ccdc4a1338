#include "data/_playData.h"

#include "data/JsonFields.h"

namespace bm {

nlohmann::ordered_json _playData::ToJson() const {
  nlohmann::ordered_json j;
  j["gold"] = gold;
  j["todayBestScore"] = todayBestScore;
  j["bestScore"] = bestScore;
  j["prop"] = nlohmann::ordered_json::array();
  for (const _prop& p : prop) j["prop"].push_back(p.ToJson());
  j["recommendMode"] = static_cast<int>(recommendMode);
  j["bgmOn"] = bgmOn;
  j["sfxOn"] = sfxOn;
  j["vibOn"] = vibOn;
  j["playTime"] = playTime;
  j["signIdx"] = signIdx;
  j["signState"] = signState;
  j["lastSignTime"] = lastSignTime;
  j["spinNum"] = spinNum;
  j["vipSpinNum"] = vipSpinNum;
  j["isUnlock15"] = isUnlock15;
  j["isUnlock10"] = isUnlock10;
  j["todayPlayTime"] = todayPlayTime;
  j["nextVideoGoldAvailable"] = nextVideoGoldAvailable;
  j["videoAdShowTime"] = videoAdShowTime;
  j["videoAdClickTime"] = videoAdClickTime;
  j["videoTimeStamp"] = videoTimeStamp;
  j["totalMergeCount"] = totalMergeCount;
  j["propState"] = propState;
  j["count_merge20"] = count_merge20;
  j["count_useprop"] = count_useprop;
  j["userType"] = static_cast<int>(userType);
  j["taskData"] = nlohmann::ordered_json::array();
  for (const TaskData& t : taskData) j["taskData"].push_back(t.ToJson());
  j["achieveData"] = nlohmann::ordered_json::array();
  for (const AchieveData& a : achieveData) j["achieveData"].push_back(a.ToJson());
  j["todayLoginTime"] = todayLoginTime;
  j["Gold"] = Gold();
  return j;
}

std::string _playData::ToJsonText() const {
  // A text field holding broken UTF-8 must not stop the save.
  return ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool _playData::FromJsonText(const std::string& text, const AchieveConfig& cfg, _playData& out,
                             std::string& error) {
  nlohmann::json j;
  if (!ParseSavedText(text, j, error)) {
    error = "playerData: " + error;
    return false;
  }
  return FromJson(j, cfg, out, error);
}

bool _playData::FromJson(const nlohmann::json& j, const AchieveConfig& cfg, _playData& out,
                         std::string& error) {
  _playData d;
  JsonFields f(j, "playerData");
  f.Int("gold", d.gold);
  // "Gold" repeats "gold"; it only stands in when "gold" is missing.
  if (f.Find("gold"))
    f.CheckInt("Gold");
  else
    f.Int("Gold", d.gold);
  d.SetGold(d.gold);
  f.Int("todayBestScore", d.todayBestScore);
  f.Int("bestScore", d.bestScore);
  f.List("prop", d.prop,
         [](const nlohmann::json& e, const std::string& where, _prop& p) { return p.ReadJson(e, where); });
  if (f.ok() && d.prop.size() < 3)
    f.Fail("playerData.prop: expected an entry for each of the 3 props, found " +
           std::to_string(d.prop.size()));
  f.Enum("recommendMode", d.recommendMode);
  f.Bool("bgmOn", d.bgmOn);
  f.Bool("sfxOn", d.sfxOn);
  f.Bool("vibOn", d.vibOn);
  f.Int("playTime", d.playTime);
  f.Int("signIdx", d.signIdx);
  f.IntArray("signState", d.signState);
  f.Long("lastSignTime", d.lastSignTime);
  f.Int("spinNum", d.spinNum);
  f.Int("vipSpinNum", d.vipSpinNum);
  f.Bool("isUnlock15", d.isUnlock15);
  f.Bool("isUnlock10", d.isUnlock10);
  f.Int("todayPlayTime", d.todayPlayTime);
  f.Int("nextVideoGoldAvailable", d.nextVideoGoldAvailable);
  f.Int("videoAdShowTime", d.videoAdShowTime);
  f.Int("videoAdClickTime", d.videoAdClickTime);
  f.String("videoTimeStamp", d.videoTimeStamp);
  f.Int("totalMergeCount", d.totalMergeCount);
  f.IntArray("propState", d.propState);
  f.Int("count_merge20", d.count_merge20);
  f.Int("count_useprop", d.count_useprop);
  f.Enum("userType", d.userType);
  f.List("taskData", d.taskData,
         [](const nlohmann::json& e, const std::string& where, TaskData& t) { return t.ReadJson(e, where); });
  // Without a list the player would never see an achievement again.
  if (f.ok() && !f.Find("achieveData")) d.achieveData = AchieveData::OnePerType(cfg);
  f.List("achieveData", d.achieveData,
         [&cfg](const nlohmann::json& e, const std::string& where, AchieveData& a) {
           return AchieveData::ReadJson(e, where, cfg, a);
         });
  f.Long("todayLoginTime", d.todayLoginTime);
  if (!f.ok()) {
    error = f.error();
    return false;
  }
  out = std::move(d);
  return true;
}

bool _playData::Salvage(const std::string& text, const AchieveConfig& cfg, _playData& out,
                        std::vector<std::string>& dropped) {
  nlohmann::json j;
  std::string error;
  if (!ParseSavedTextPruned(text, j, error) || !j.is_object()) return false;
  // Members are read independently of each other, so one that fails alone is
  // the one to leave out.
  nlohmann::json kept = nlohmann::json::object();
  std::vector<std::string> left;
  for (auto it = j.begin(); it != j.end(); ++it) {
    _playData probe;
    if (FromJson(nlohmann::json{{it.key(), it.value()}}, cfg, probe, error))
      kept[it.key()] = it.value();
    else
      left.push_back(it.key());
  }
  if (!FromJson(kept, cfg, out, error)) return false;
  dropped = std::move(left);
  return true;
}

}  // namespace bm
