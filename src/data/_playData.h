#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "data/AchieveData.h"
#include "data/TaskData.h"
#include "data/UserType.h"
#include "data/_prop.h"

namespace bm {

// The player's lasting progress. Field names are the saved JSON member names.
// A constructed record is a fresh player's, except that it has no
// achievements yet (they need the configuration).
class _playData {
 public:
  int gold = 0;  // change it through SetGold
  int todayBestScore = 0;
  int bestScore = 0;
  // One entry per prop kind, found by position (its ItemType value).
  std::vector<_prop> prop = {{ItemType::Time, 0}, {ItemType::Cut, 0}, {ItemType::Boom, 0}};
  GameModel recommendMode = GameModel::Guide;
  bool bgmOn = true;
  bool sfxOn = true;
  bool vibOn = true;
  int playTime = 0;  // rounds started
  int signIdx = 0;
  // Two marks per sign-in day: [2 d] free, [2 d + 1] VIP; 1 = taken.
  std::array<int, 14> signState{};
  int64_t lastSignTime = 0;
  int spinNum = 0;
  int vipSpinNum = 0;
  bool isUnlock15 = false;
  bool isUnlock10 = false;
  int todayPlayTime = 0;
  int nextVideoGoldAvailable = 0;
  int videoAdShowTime = 0;
  int videoAdClickTime = 0;
  std::string videoTimeStamp;  // day stamp of the last reset of the two above
  int totalMergeCount = 0;
  std::array<int, 3> propState{};  // by ItemType Time, Cut, Boom: 1 = unlocked
  int count_merge20 = 0;
  int count_useprop = 0;
  UserType userType = UserType::Normal;
  std::vector<TaskData> taskData;
  std::vector<AchieveData> achieveData;
  int64_t todayLoginTime = 0;
  // The latest day (Util::Today) the game was started or its menu shown on; 0 = none yet.
  // A clock set back before it renews nothing daily.
  int64_t latestDayTime = 0;

  // Gold held; never negative.
  int Gold() const { return gold; }
  void SetGold(int value) { gold = std::max(value, 0); }

  // The saved form: the fields above in order, then "Gold".
  nlohmann::ordered_json ToJson() const;
  std::string ToJsonText() const;

  // Rebuilds a record from saved text. Members may come in any order; a
  // missing member keeps the constructed value, and a missing achievement
  // list is dealt anew from `cfg`. False, with the reason in `error` and `out`
  // untouched, when the text is not such a record (not JSON, a member of the
  // wrong type, an array of the wrong length, fewer than three props).
  // Values that read but cannot stand (a whole number outside its range:
  // gold, a score or a count outside 0..INT_MAX, a sign-in day outside the
  // cycle, a day below 0; an enumeration value we do not have, a task or
  // achievement of an unknown or repeated kind) are replaced by the nearest
  // sound value, each on its own, and each replacement is described in
  // `mended` when it is given.
  static bool FromJsonText(const std::string& text, const AchieveConfig& cfg, _playData& out,
                           std::string& error, std::vector<std::string>* mended = nullptr);
  static bool FromJson(const nlohmann::json& j, const AchieveConfig& cfg, _playData& out, std::string& error,
                       std::vector<std::string>* mended = nullptr);
  // Reads what can still be read of a damaged record: every member that does
  // not read on its own is left out (and named in `dropped`), the rest is read
  // as above. False when the text is not a JSON object at all.
  static bool Salvage(const std::string& text, const AchieveConfig& cfg, _playData& out,
                      std::vector<std::string>& dropped, std::vector<std::string>* mended = nullptr);

  // Replaces the values that cannot stand, as FromJson describes; when an
  // achievement is left out, every kind missing from the list gets a new one.
  void Mend(const AchieveConfig& cfg, std::vector<std::string>* mended);

  bool operator==(const _playData&) const = default;
};

}  // namespace bm
