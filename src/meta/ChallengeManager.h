#pragma once
#include <functional>

#include "frame/Singleton.h"

namespace bm {

// The daily challenge: the 20s made today across all rounds, paid out along
// six rising targets, each with a free reward and one taken by a reward video.
// Every rule reads the record's own targets, so the bar, the stars, the red
// tip and what can be claimed always agree with each other.
class ChallengeManager : public Singleton<ChallengeManager> {
 public:
  static constexpr const char* kVideoPlacement = "101517078";
  static constexpr int kSteps = 6;

  // A record of another day is replaced by a fresh one of today, saved at once.
  void InitTodayChallenge();
  // The record's target of step idx; 0 outside the six.
  int GetTarget(int idx) const;
  // Today's count has reached target idx.
  bool CheckIsFinish(int idx) const;
  bool IsFreeTaken(int idx) const;
  bool IsVipTaken(int idx) const;
  // Marks the free reward of step idx claimed and saves; false (nothing changed)
  // when its target is not reached or it was claimed already.
  bool GetFreeReward(int idx);
  // Plays a reward video for the VIP reward of step idx; when it reports its reward the
  // reward is marked claimed, saved, and `action` runs. False when the step cannot be
  // claimed or no video could start.
  bool GetVipReward(int idx, std::function<void()> action);
  // A free reward waits to be claimed; VIP rewards never light the tip.
  bool IsRed() const;
  // Called for every 20 made in a round, the first included; counted for today's
  // record (a day that turned meanwhile renews it first).
  void UpdateMerge20Progress();
  // The bar's fill, 0 to 1: one sixth per reached target.
  float GetProgressValue() const;
};

}  // namespace bm
