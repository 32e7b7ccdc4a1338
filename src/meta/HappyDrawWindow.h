#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/GameConfig.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "frame/window/SingletonWindow.h"
#include "game/DecorationClock.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace bm {

class _roundData;

// The in-round six-prize wheel a merged gift block opens: one spin for a
// reward video; it can be parked small in a corner of the game screen for a
// while, and it lives only as long as the round that opened it. Opened with
// [world position] of the gift.
class HappyDrawWindow : public SingletonWindow<HappyDrawWindow> {
 public:
  static constexpr int kSlots = 6;
  static constexpr float kSlotStep = 60;
  static constexpr float kSpinTime = 1.75f;
  static constexpr float kRewardDelay = 3.0f;  // from the video's reward to the prize's delivery
  static constexpr float kLandingSpread = 28;  // degrees around the slot's centre
  static constexpr float kZoomTime = 1.0f;
  static constexpr float kSmallScale = 0.2f;  // the wheel opening and parked
  static constexpr float kParkSeconds = 30;
  static inline const engine::Vec3 kParkAt{290, -525, 0};

  engine::Node* closeBtn = nullptr;
  engine::Node* startBtn = nullptr;
  engine::Node* arrowBtn = nullptr;
  engine::Node* scalePanel = nullptr;  // the wheel with its pointer, moved and scaled as a whole
  engine::Node* itemParent = nullptr;
  std::vector<engine::Node*> rewardItem;
  engine::Node* fadePanel = nullptr;  // buttons and backdrop, only while the wheel is centred
  engine::Node* countPanel = nullptr;
  engine::Text* countDownTxt = nullptr;
  float leftTime = 0;  // seconds left while parked
  int targetIdx = -1;
  GameConfig::Pair getReward{-1, 0};
  bool isOpreate = false;  // an animation or spin runs; the wheel idles only while false
  bool isInit = false;
  bool isZoomIn = false;  // parked in the corner
  engine::Sequence zoomInAnima, zoomOutAnima;

  std::string bundle() const override { return "HappyDraw"; }
  void OnInit() override;
  void RegistEvents() override;
  void OnShow(const EventParam& param) override;
  // Idle turn, the parked countdown, and closing once the round is gone.
  void OnUpdate() override;
  // Stops the zooms, so none finishes on a later showing.
  void OnHide() override;
  // Centred, the back key parks the wheel as its close button does; parked, it
  // passes to the round under it.
  bool OnBack() override { return isZoomIn ? false : Window::OnBack(); }

  // The wheel grows from its small size to the centre and the round waits.
  void ZoomIn();
  // Start button and pointer: one video, asked for once at the first click; ignored while parked.
  void OnClickStart();
  // The close button parks the wheel and the round goes on.
  void OnClickClose();
  // A tap on the parked wheel brings it back and holds the round.
  void OnClickWheel();
  // The round that opened the wheel is no longer on the game screen.
  bool RoundGone() const;

 private:
  DecorationClock idleClock_;  // the idle turn and the lights move 30 times a second
  engine::SkeletonAnimation* lights_ = nullptr;
  std::weak_ptr<_roundData> round_;
  engine::Lifetime lifetime_;
  bool paying_ = false;  // the start took its click: a video plays or the spin runs
  bool watching_ = false;
  bool rewarded_ = false;

  void Btns(bool on);
  void WheelClickable(bool on);
  void Spin();
  void Deliver();
  void ShowCount();
};

}  // namespace bm
