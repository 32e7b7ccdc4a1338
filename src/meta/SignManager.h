#pragma once
#include <array>
#include <functional>
#include <vector>

#include "frame/Singleton.h"

namespace bm {

// The seven-day sign-in over the player record: one normal reward a day taken
// with a click, and one VIP reward a day taken by a reward video. Consecutive
// days walk the cycle; a missed day, or the end of the seventh, starts a new one.
class SignManager : public Singleton<SignManager> {
 public:
  using Pair = std::array<int, 2>;
  static constexpr const char* kVideoPlacement = "101517078";
  static constexpr int kDays = 7;

  // The daily step, at every menu showing: on a new day the cycle moves on to the
  // first day not taken, or starts over after a missed day or a full cycle.
  void Init();
  // The normal reward of the current day is taken.
  bool IsTodaySign() const;
  // The current day of the cycle, 0 to 6.
  int GetDayIdx() const;
  bool IsNormalTaken(int idx) const;
  bool IsVipTaken(int idx) const;
  // Takes the normal reward of day idx: today's sign-in, its mark and the day's
  // rewards (gold and props) saved in one go. False (nothing changed) for a later
  // day, a day outside the cycle or a reward already taken.
  bool Sign(int idx);
  // Plays a reward video for the VIP reward of day idx; action(true) once it is
  // marked taken and saved with the reward, action(false) when it cannot be taken or no video starts.
  // A video that does not report its reward runs nothing.
  void VipSign(int idx, std::function<void(bool)> action);
  // The day's normal rewards and its VIP reward, [item type, amount]; empty / [0, 0] outside the table.
  std::vector<Pair> GetReward(int day) const;
  Pair GetVipReward(int day) const;
  // Today's normal reward has not been taken yet.
  bool isRedTip() const;
};

}  // namespace bm
