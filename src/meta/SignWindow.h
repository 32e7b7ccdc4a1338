#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "frame/window/SingletonWindow.h"
#include "game/DecorationClock.h"
#include "meta/DailyRenewal.h"

namespace engine {
class Node;
}  // namespace engine

namespace bm {

class GoldWindow;

// The seven days of the sign-in, each with a normal reward taken by a click and a
// VIP reward taken by a video; the seventh day's normal reward is a row of gift
// boxes that open one after another and then close the window. Opened by the
// menu's button, once after the first round, or by the pop-up chain with
// [continuation], which runs once when the window hides.
class SignWindow : public SingletonWindow<SignWindow> {
 public:
  using Pair = std::array<int, 2>;
  static constexpr int kDays = 7;
  static constexpr float kGiftGap = 0.3f;   // between two boxes starting to open
  static constexpr float kGiftOpen = 1.0f;  // from a box's opening animation to its reward
  static constexpr float kSettle = 0.5f;    // after a prop lands, before the panel takes clicks again
  static constexpr float kGiftRise = 4;     // a box's reward starts this far above it
  static constexpr float kVipScale = 1.5f;

  engine::Node* closeBtn = nullptr;  // "close"
  GoldWindow* GoldCom = nullptr;     // the window's own display, "Gold"
  std::array<engine::Node*, kDays> signItem{};
  std::vector<engine::Node*> giftList;  // the seventh day's boxes, in opening order
  DecorationClock giftClock;            // their idle loop moves 30 times a second
  int todayIdx = 0;                     // the day being rewarded
  bool isAnima = false;                 // a reward is on its way: clicks and closing wait
  std::function<void()> closeFunc;

  std::string bundle() const override { return "Sign"; }
  void OnInit() override;
  void RegistEvents() override;
  // [continuation] when opened by the pop-up chain.
  void OnShow(const EventParam& param) override;
  // Frees the panel once a video ended without its reward; shows the new day when
  // midnight passes while the window is open.
  void OnUpdate() override;
  // ShowMenuGold, then the continuation once.
  void OnHide() override;

  void RefreshPanel();
  void OnClickNormal(int day);
  void OnClickVip(int day);
  void OnClickClose();

 private:
  bool watching_ = false;  // a VIP video of this window plays
  bool rewarded_ = false;  // and reported its reward
  engine::Lifetime lifetime_;
  DailyRenewal::DayWatch day_;

  void RefreshDay(int day);
  void ShowReward(engine::Node* goldGroup, engine::Node* propGroup, const Pair& reward, bool alone);
  void RewardVip(int day);
  void RewardNormal(int day);
  // One reward, already the player's, arriving from `from` (world): gold flies to the display, a prop's copy
  // flies.
  void FlyReward(const Pair& reward, const engine::Vec3& from, std::function<void()> done);
  void EndAnima();
  // The seventh day: every box opens in turn, and the window closes once all rewards have flown.
  void RewardGifts();
  engine::Routine OpenGift(size_t index, Pair reward, std::shared_ptr<size_t> opened, size_t total);
  engine::Node* PropTemplate();
};

}  // namespace bm
