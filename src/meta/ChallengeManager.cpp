/*
 * Counts today's 20s in the daily challenge record and hands out the rewards of its steps.
 * CheckIsFinish compares the count with a step's target, and both claims go through it before they
 * set a taken mark and save. The free claim finishes at once, while the VIP claim finishes in the
 * video's callback and so checks the record again there.
 */
#include "meta/ChallengeManager.h"

#include <string>

#include "core/GameData.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "frame/EventManager.h"
#include "frame/Util.h"
#include "meta/DailyRenewal.h"
#include "platform/AdManager.h"

namespace bm {
namespace {
_challengeData& Record() { return GameData::challengeData; }
// Guards the record's arrays: a step outside 0 to 5 reads as target 0, not finished and not taken,
// so neither claim accepts it.
bool InSteps(int idx) { return idx >= 0 && idx < ChallengeManager::kSteps; }
}  // namespace

void ChallengeManager::InitTodayChallenge() {
  // A record already dated today is kept, so calling this again does not lose progress.
  if (Record().InitTime == Util::Today()) return;
  GameData::initChallengeData();
}

int ChallengeManager::GetTarget(int idx) const { return InSteps(idx) ? Record().target[idx] : 0; }

bool ChallengeManager::CheckIsFinish(int idx) const {
  return InSteps(idx) && Record().progress >= Record().target[idx];
}

bool ChallengeManager::IsFreeTaken(int idx) const { return InSteps(idx) && Record().freeReward[idx] != 0; }

bool ChallengeManager::IsVipTaken(int idx) const { return InSteps(idx) && Record().vipReward[idx] != 0; }

bool ChallengeManager::GetFreeReward(int idx) {
  if (!CheckIsFinish(idx) || IsFreeTaken(idx)) return false;
  Record().freeReward[idx] = 1;
  Storage::instance().SaveChallengeData();
  EventManager::instance().NotifyUIEvent(UIEventType::RefreshRedTip);
  return true;
}

bool ChallengeManager::GetVipReward(int idx, std::function<void()> action) {
  if (!CheckIsFinish(idx) || IsVipTaken(idx)) return false;
  // The day is remembered because the callback reads the record afresh; a changed InitTime means
  // the step now belongs to another day.
  const int64_t day = Record().InitTime;
  // The result tells whether the video started, not whether the reward was granted; that is known
  // only when `action` runs.
  return AdManager::instance().ShowVideo(kVideoPlacement, [this, idx, day, action = std::move(action)] {
    // The record may have been replaced by a new day's, or the reward taken, while the video played.
    if (Record().InitTime != day || IsVipTaken(idx)) {
      engine::Log::Warning("ChallengeManager: the video reward of step " + std::to_string(idx) +
                           " is no longer claimable; nothing granted");
      return;
    }
    Record().vipReward[idx] = 1;
    Storage::instance().SaveChallengeData();
    if (action) action();
  });
}

bool ChallengeManager::IsRed() const {
  for (int i = 0; i < kSteps; ++i)
    if (!IsFreeTaken(i) && CheckIsFinish(i)) return true;
  return false;
}

void ChallengeManager::UpdateMerge20Progress() {
  // Past midnight a star is today's, also in a round begun yesterday.
  DailyRenewal::IfDayTurned();
  ++Record().progress;
  Storage::instance().SaveChallengeData();
  EventManager::instance().NotifyUIEvent(UIEventType::RefreshRedTip);
}

float ChallengeManager::GetProgressValue() const {
  const int progress = Record().progress;
  const auto& t = Record().target;
  // Checked first because the loop covers only the gaps between neighbouring targets and would
  // return 0 for a completed bar.
  if (progress >= t[kSteps - 1]) return 1;
  // The fill moves in steps: a count between the third and fourth targets stops at i = 2 and gives
  // 3 / 6 = 0.5. Below the first target it is 0.
  for (int i = 0; i + 1 < kSteps; ++i)
    if (t[i] <= progress && progress < t[i + 1]) return static_cast<float>(i + 1) / kSteps;
  return 0;
}

}  // namespace bm
