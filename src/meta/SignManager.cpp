#include "meta/SignManager.h"

#include <string>

#include "core/GameData.h"
#include "core/GoldBank.h"
#include "data/GameConfig.h"
#include "data/ItemType.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "frame/EventManager.h"
#include "frame/Util.h"
#include "meta/DailyReward.h"
#include "platform/AdManager.h"

namespace bm {
namespace {
bool InCycle(int idx) { return idx >= 0 && idx < SignManager::kDays; }

// Adds a day's rewards to the record in memory; the caller saves them with the day's mark.
void Credit(const std::vector<SignManager::Pair>& rewards) {
  for (const auto& [type, amount] : rewards)
    if (type == static_cast<int>(ItemType::Gold))
      GoldBank::Credit(amount);
    else
      DailyReward::StockProp(type, amount, "SignManager");
}

void NewCycle() {
  Player().signState.fill(0);
  Player().signIdx = 0;
  Storage::instance().SavePlayerData();
}
}  // namespace

void SignManager::Init() {
  const int64_t today = Util::Today();
  const int64_t last = Player().lastSignTime;
  if (last == today) return;
  if (last == 0 || last != Util::Yestoday()) return NewCycle();
  for (int d = 0; d < kDays; ++d)
    if (!IsNormalTaken(d)) {
      // Not saved here: until Sign saves the record, the next Init finds the same day again from
      // signState. With days 0 to 2 taken it lands on 3.
      Player().signIdx = d;
      return;
    }
  NewCycle();
}

bool SignManager::IsTodaySign() const { return IsNormalTaken(Player().signIdx); }

int SignManager::GetDayIdx() const { return Player().signIdx; }

// Two marks per day: day 3 keeps its normal one at index 6 and its VIP one at 7.
bool SignManager::IsNormalTaken(int idx) const { return InCycle(idx) && Player().signState[2 * idx] != 0; }

bool SignManager::IsVipTaken(int idx) const { return InCycle(idx) && Player().signState[2 * idx + 1] != 0; }

bool SignManager::Sign(int idx) {
  if (!InCycle(idx) || idx > Player().signIdx || IsNormalTaken(idx)) return false;
  Player().signState[2 * idx] = 1;
  // With the clock set back it counts for the latest day seen, so that day opens no new cycle.
  Player().lastSignTime = GameData::CountedDay();
  // One save with the mark: the window only shows the rewards arriving, so quitting while
  // they fly (the seventh day's boxes take over a second) loses nothing.
  Credit(GetReward(idx));
  Storage::instance().SavePlayerData();
  EventManager::instance().NotifyUIEvent(UIEventType::RefreshRedTip);
  return true;
}

void SignManager::VipSign(int idx, std::function<void(bool)> action) {
  if (!InCycle(idx) || idx > Player().signIdx || IsVipTaken(idx)) {
    if (action) action(false);
    return;
  }
  const bool started = AdManager::instance().ShowVideo(kVideoPlacement, [this, idx, action] {
    // A new cycle may have begun, or the reward been taken, while the video played.
    if (idx > Player().signIdx || IsVipTaken(idx)) {
      engine::Log::Warning("SignManager: the video reward of day " + std::to_string(idx + 1) +
                           " is no longer takeable; nothing granted");
      if (action) action(false);
      return;
    }
    Player().signState[2 * idx + 1] = 1;
    Credit({GetVipReward(idx)});
    Storage::instance().SavePlayerData();
    if (action) action(true);
  });
  if (!started && action) action(false);
}

std::vector<SignManager::Pair> SignManager::GetReward(int day) const {
  if (!InCycle(day) || day >= static_cast<int>(GameConfig::signReward.size())) return {};
  return GameConfig::signReward[day];
}

SignManager::Pair SignManager::GetVipReward(int day) const {
  if (!InCycle(day) || day >= static_cast<int>(GameConfig::vipSignReward.size())) return {0, 0};
  return GameConfig::vipSignReward[day];
}

bool SignManager::isRedTip() const { return Player().lastSignTime != GameData::CountedDay(); }

}  // namespace bm
