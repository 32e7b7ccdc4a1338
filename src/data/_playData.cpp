#include "data/_playData.h"

#include <climits>
#include <set>

#include "data/JsonFields.h"

namespace bm {
namespace {

// Reads a gold amount, clamping it into 0..INT_MAX: a hoard past the 32-bit
// range stays the largest hoard we can hold rather than becoming nothing.
// False only when the member is not a whole number.
bool ReadGold(const nlohmann::json& v, const std::string& path, int& out, std::vector<std::string>* mended) {
  long double value = 0;
  if (!ReadClamped(v, path, 0, INT_MAX, value, mended)) return false;
  out = static_cast<int>(value);
  return true;
}

void Note(std::vector<std::string>* mended, const std::string& text) {
  if (mended) mended->push_back(text);
}

// An enumeration saved as a value it does not have takes `fresh`.
template <class E>
void MendEnum(E& field, int count, E fresh, const char* path, std::vector<std::string>* mended) {
  const int v = static_cast<int>(field);
  if (v >= 0 && v < count) return;
  field = fresh;
  Note(mended, std::string(path) + " " + std::to_string(v) + " is not a known value, kept as " +
                   std::to_string(static_cast<int>(fresh)));
}

// Leaves out the entries whose kind is unknown or already met; returns the kinds kept.
template <class T>
std::set<int> KeepOnePerKnownKind(std::vector<T>& list, int kinds, const std::string& what,
                                  std::vector<std::string>* mended) {
  std::set<int> seen;
  std::erase_if(list, [&](const T& entry) {
    const int t = static_cast<int>(entry.type);
    const bool known = t >= 0 && t < kinds;
    if (known && seen.insert(t).second) return false;
    Note(mended, what + " of type " + std::to_string(t) +
                     (known ? " comes twice" : ", which is not a known kind") + "; it is left out");
    return true;
  });
  return seen;
}

}  // namespace

void _playData::Mend(const AchieveConfig& cfg, std::vector<std::string>* mended) {
  for (size_t i = 0; i < prop.size(); ++i) {
    const std::string path = "playerData.prop[" + std::to_string(i) + "]";
    // Props are found by position, so an entry's type is its position.
    if (i < 3 && static_cast<size_t>(prop[i].type) != i) {
      Note(mended, path + ".type " + std::to_string(static_cast<int>(prop[i].type)) +
                       " is not its place, kept as " + std::to_string(i));
      prop[i].type = static_cast<ItemType>(i);
    }
    if (prop[i].num < 0) {
      Note(mended, path + ".num " + std::to_string(prop[i].num) + " is below 0, kept as 0");
      prop[i].num = 0;
    }
  }
  MendEnum(recommendMode, 5, GameModel::Guide, "playerData.recommendMode", mended);
  MendEnum(userType, 2, UserType::Normal, "playerData.userType", mended);

  // A task or achievement of a kind we do not know, or a second one of a kind,
  // would stand in for the real one wherever the list is searched by kind.
  KeepOnePerKnownKind(taskData, kTaskTypeCount, "playerData.taskData: a task", mended);
  const size_t saved = achieveData.size();
  const std::set<int> seen =
      KeepOnePerKnownKind(achieveData, kAchieveTypeCount, "playerData.achieveData: an achievement", mended);
  // An entry left out may have displaced a kind; a list as saved is the player's.
  if (achieveData.size() != saved) {
    for (int t = 0; t < kAchieveTypeCount; ++t) {
      if (seen.count(t)) continue;
      Note(mended, "playerData.achieveData: the achievement of type " + std::to_string(t) +
                       " is missing; a new one is added");
      achieveData.emplace_back(static_cast<AchieveType>(t), cfg);
    }
  }
}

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
  j["latestDayTime"] = latestDayTime;
  j["Gold"] = Gold();
  return j;
}

std::string _playData::ToJsonText() const {
  // A text field holding broken UTF-8 must not stop the save.
  return ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool _playData::FromJsonText(const std::string& text, const AchieveConfig& cfg, _playData& out,
                             std::string& error, std::vector<std::string>* mended) {
  nlohmann::json j;
  if (!ParseSavedText(text, j, error)) {
    error = "playerData: " + error;
    return false;
  }
  return FromJson(j, cfg, out, error, mended);
}

bool _playData::FromJson(const nlohmann::json& j, const AchieveConfig& cfg, _playData& out,
                         std::string& error, std::vector<std::string>* mended) {
  _playData d;
  std::vector<std::string> notes;
  // Every number is kept within its range on its own: one bad number must
  // not cost the player the rest of the record.
  JsonFields f(j, "playerData", &notes);
  // "Gold" repeats "gold"; it only stands in when "gold" is missing.
  const nlohmann::json* lower = f.Find("gold");
  const nlohmann::json* upper = f.Find("Gold");
  if (lower && !ReadGold(*lower, "playerData.gold", d.gold, &notes))
    f.Fail("playerData.gold: expected a whole number, found " + JsonPreview(*lower));
  int repeated = 0;
  if (upper && !ReadGold(*upper, "playerData.Gold", repeated, lower ? nullptr : &notes))
    f.Fail("playerData.Gold: expected a whole number, found " + JsonPreview(*upper));
  else if (upper && !lower)
    d.gold = repeated;
  f.Clamped("todayBestScore", d.todayBestScore);
  f.Clamped("bestScore", d.bestScore);
  f.List("prop", d.prop, [&notes](const nlohmann::json& e, const std::string& where, _prop& p) {
    return p.ReadJson(e, where, &notes);
  });
  if (f.ok() && d.prop.size() < 3)
    f.Fail("playerData.prop: expected an entry for each of the 3 props, found " +
           std::to_string(d.prop.size()));
  f.Enum("recommendMode", d.recommendMode);
  f.Bool("bgmOn", d.bgmOn);
  f.Bool("sfxOn", d.sfxOn);
  f.Bool("vibOn", d.vibOn);
  f.Clamped("playTime", d.playTime);
  // Two marks per day of the cycle.
  f.Clamped("signIdx", d.signIdx, 0, static_cast<int>(d.signState.size()) / 2 - 1);
  f.IntArray("signState", d.signState);
  f.Clamped("lastSignTime", d.lastSignTime, 0, INT64_MAX);
  f.Clamped("spinNum", d.spinNum);
  f.Clamped("vipSpinNum", d.vipSpinNum);
  f.Bool("isUnlock15", d.isUnlock15);
  f.Bool("isUnlock10", d.isUnlock10);
  f.Clamped("todayPlayTime", d.todayPlayTime);
  f.Clamped("nextVideoGoldAvailable", d.nextVideoGoldAvailable);
  f.Clamped("videoAdShowTime", d.videoAdShowTime);
  f.Clamped("videoAdClickTime", d.videoAdClickTime);
  f.String("videoTimeStamp", d.videoTimeStamp);
  f.Clamped("totalMergeCount", d.totalMergeCount);
  f.IntArray("propState", d.propState);
  f.Clamped("count_merge20", d.count_merge20);
  f.Clamped("count_useprop", d.count_useprop);
  f.Enum("userType", d.userType);
  f.List("taskData", d.taskData, [&notes](const nlohmann::json& e, const std::string& where, TaskData& t) {
    return t.ReadJson(e, where, &notes);
  });
  // Without a list the player would never see an achievement again.
  if (f.ok() && !f.Find("achieveData")) d.achieveData = AchieveData::OnePerType(cfg);
  f.List("achieveData", d.achieveData,
         [&cfg, &notes](const nlohmann::json& e, const std::string& where, AchieveData& a) {
           return AchieveData::ReadJson(e, where, cfg, a, &notes);
         });
  f.Clamped("todayLoginTime", d.todayLoginTime, 0, INT64_MAX);
  f.Clamped("latestDayTime", d.latestDayTime, 0, INT64_MAX);
  if (!f.ok()) {
    error = f.error();
    return false;
  }
  d.Mend(cfg, &notes);
  if (mended) mended->insert(mended->end(), notes.begin(), notes.end());
  out = std::move(d);
  return true;
}

bool _playData::Salvage(const std::string& text, const AchieveConfig& cfg, _playData& out,
                        std::vector<std::string>& dropped, std::vector<std::string>* mended) {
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
  if (!FromJson(kept, cfg, out, error, mended)) return false;
  dropped = std::move(left);
  return true;
}

}  // namespace bm
