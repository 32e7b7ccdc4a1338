#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/GameConfig.h"
#include "engine/core/Lifetime.h"
#include "frame/window/SingletonWindow.h"
#include "game/DecorationClock.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

namespace bm {

// The spin wheel: twelve prizes, one free spin a day, two more for each reward
// video on the buy button, and a won prize doubled by another video. A prize is
// added to what the player owns the moment it is drawn; the result panel only
// shows it arriving.
class DrawWindow : public SingletonWindow<DrawWindow> {
 public:
  static constexpr int kSlots = 12;
  static constexpr float kSlotStep = 30;
  static constexpr float kFirstSlot = 15;
  static constexpr float kSpinTime = 1.5f;     // the wheel's turn onto the prize
  static constexpr float kResultDelay = 3.5f;  // from the click to the result panel
  static constexpr float kLandingSpread = 14;  // degrees around the slot's centre
  static constexpr float kPropFlight = 0.5f;

  engine::Node* closeBtn = nullptr;
  engine::Node* startBtn = nullptr;
  engine::Node* arrowBtn = nullptr;
  engine::Node* buyBtn = nullptr;
  engine::Node* itemParent = nullptr;  // the turning wheel
  std::vector<engine::Node*> rewardItem;
  engine::Node* spinPanel = nullptr;
  engine::Node* resultPanel = nullptr;
  engine::Node* result_doubleBtn = nullptr;
  engine::Node* result_getBtn = nullptr;
  engine::Text* leftTimeTxt = nullptr;
  int64_t leftTime = 0;  // seconds shown until the next day
  int targetIdx = -1;    // the slot drawn, -1 when none
  // The prize to collect as [item type, amount]; type -1 once collected.
  GameConfig::Pair getReward{-1, 0};
  bool isOpreate = false;  // a spin or its collection runs; the wheel idles only while false

  std::string bundle() const override { return "Draw"; }
  void OnInit() override;
  void RegistEvents() override;
  void OnShow(const EventParam& param) override;
  // Idle turn and the countdown to the next day, whose end renews the day.
  void OnUpdate() override;
  void OnHide() override;

  // Start button and pointer: one spin, paid once at the first click.
  void OnClickStart();
  // Two more spins for a reward video.
  void OnClickBuy();
  void OnClickGet();
  // The prize doubled for a reward video.
  void OnClickDouble();
  // The buy button only with no spin left, the start button otherwise, and the count.
  void RefreshSpin();

 private:
  DecorationClock idleClock_;  // the idle turn and the lights move 30 times a second
  engine::SkeletonAnimation* lights_ = nullptr;
  engine::Lifetime lifetime_;
  float secondTick_ = 0;
  bool watching_ = false;  // a video of this window plays
  bool rewarded_ = false;  // it reported its reward
  bool buying_ = false;    // the buy button took its click; it takes no other until that ends
  bool claiming_ = false;  // a result button took its click

  void FillSlots();
  // The countdown reached midnight: a new day renews the free spin.
  void OnCountdownEnd();
  void ShowTime();
  void DrawBtns(bool on);
  void ResultBtns(bool on);
  void ShowResult();
  // Shows the prize arriving (it is owned already), then the wheel is free again.
  void Deliver();
  void FlyProp(int amount);
  void Done();
  void SpinCounterAnima();
  void WatchVideo(const char* placement, std::function<void()> reward);
};

}  // namespace bm
