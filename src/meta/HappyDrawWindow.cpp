/*
 * Runs a six-slot prize wheel on top of a round. It opens small, grows to the centre, and from
 * there either spins once for a reward video or is parked in a corner with a countdown. isOpreate
 * marks a running zoom or spin, isZoomIn the parked state and paying_ the stretch from the start
 * click through the spin; the click handlers test these flags before acting. Each frame OnUpdate
 * compares the current round with the one remembered at opening and closes the wheel if they
 * differ. A drawn prize is credited at once, and the game screen is told of it only after the
 * wheel has closed.
 */
#include "meta/HappyDrawWindow.h"

#include <cstdio>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/SoundType.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "frame/EventManager.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "meta/DrawManager.h"
#include "meta/DrawWheel.h"
#include "platform/AdManager.h"

namespace bm {
namespace {
using engine::Node;
using engine::Vec3;

constexpr int kOrder = 4;
constexpr const char* kZoomInTag = "zoomIn";
constexpr const char* kZoomOutTag = "zoomOut";
const engine::Color kOff{0.5f, 0.5f, 0.5f, 1};

void CloseWheel() { WindowManager::instance().CloseWindow(WindowType::HappyDrawWindow); }

}  // namespace

// The start and close buttons sit under "content" and the pointer and slots under "rotate". Hiding
// fadePanel therefore removes both buttons, while scaling scalePanel carries the whole wheel.
void HappyDrawWindow::OnInit() {
  m_sortingOrder = kOrder;
  closeBtn = Find("content/close");
  backBtn = closeBtn;
  startBtn = Find("content/start");
  arrowBtn = Find("rotate/arrow");
  scalePanel = Find("rotate");
  itemParent = Find("rotate/content");
  lights_ = Find<engine::SkeletonAnimation>("rotate/lights");
  fadePanel = Find("content");
  countPanel = Find("countDown");
  countDownTxt = Find<engine::Text>("countDown/time");
  if (!scalePanel || !itemParent || !startBtn || !closeBtn)
    engine::Log::Error(
        "HappyDrawWindow: the view lacks one of rotate, rotate/content, content/start or content/close");
  Window::OnInit();
}

void HappyDrawWindow::RegistEvents() {
  // One helper binds each node to a member function and skips nodes the view lacks. Start button
  // and pointer share a handler, so its guards cover both.
  auto click = [this](Node* go, void (HappyDrawWindow::*handle)(), bool anima) {
    if (!go) return;
    UIEventListener* listener = Register(go);
    listener->isPlayAnima = anima;
    listener->OnClick = [this, handle](Node*, const engine::PointerEventData*) { (this->*handle)(); };
  };
  click(startBtn, &HappyDrawWindow::OnClickStart, true);
  click(arrowBtn, &HappyDrawWindow::OnClickStart, true);
  click(closeBtn, &HappyDrawWindow::OnClickClose, true);
  click(scalePanel, &HappyDrawWindow::OnClickWheel, false);
  Window::RegistEvents();
}

void HappyDrawWindow::OnShow(const EventParam& param) {
  Window::OnShow(param);
  // Held weakly, so the wheel does not keep a finished round alive; RoundGone later compares it
  // with the current round.
  round_ = GameData::roundData;
  paying_ = watching_ = rewarded_ = false;
  targetIdx = -1;
  if (!isInit) {
    // The slots are built and filled on the first showing only, and later showings reuse them.
    // They start at angle 0 in steps of 60 degrees, the same layout Spin uses to work out its
    // landing angle.
    isInit = true;
    rewardItem = DrawWheel::BuildSlots(itemParent, kSlots, 0, kSlotStep, "HappyDrawWindow");
    for (size_t i = 0; i < rewardItem.size(); ++i)
      DrawWheel::FillSlot(rewardItem[i], DrawManager::Prize(GameConfig::happyDraw, static_cast<int>(i)),
                          lifetime_.Watch());
  }
  SetShown(fadePanel, false);
  SetShown(countPanel, false);
  if (scalePanel) {
    scalePanel->localScale = Vec3::One() * kSmallScale;
    // Starts the wheel at the gift's world position. ZoomIn then moves it from there to the local
    // origin.
    if (Param::Is<Vec3>(param, 0)) scalePanel->SetPosition(Param::Get<Vec3>(param, 0));
  }
  ZoomIn();
}

void HappyDrawWindow::ZoomIn() {
  engine::Tween::Kill(kZoomInTag);
  // Coming back from the corner, isZoomIn stays true until the zoom ends. This flag is what stops
  // the parked countdown and further taps meanwhile.
  isOpreate = true;
  SetShown(countPanel, false);
  Btns(false);
  if (!scalePanel) return;
  scalePanel->localScale = Vec3::One() * kSmallScale;
  std::weak_ptr<void> life = lifetime_.Watch();
  zoomInAnima = engine::Sequence::Create();
  zoomInAnima.Append(engine::Tween::LocalMove(scalePanel, Vec3{}, kZoomTime))
      .Join(engine::Tween::Scale(scalePanel, 1.0f, kZoomTime))
      .InsertCallback(kZoomTime,
                      [this, life] {
                        if (life.expired()) return;
                        SetShown(fadePanel, true);
                        isOpreate = false;
                        isZoomIn = false;
                        Btns(true);
                        // The wheel takes taps only while parked; centred, the buttons do the
                        // work.
                        WheelClickable(false);
                      })
      .SetId(kZoomInTag)
      .SetTarget(scalePanel);
}

void HappyDrawWindow::OnUpdate() {
  Window::OnUpdate();
  // A wheel left over from a round that ended must not stay, nor write into the next round.
  if (RoundGone()) {
    engine::Log::Info("HappyDrawWindow: its round is gone; the wheel closes");
    CloseWheel();
    return;
  }
  // A video closed early pays nothing: the start button takes clicks again.
  if (watching_ && !AdManager::instance().IsShowingVideo()) {
    watching_ = false;
    // After a reward paying_ stays set through the spin, so no second video can be started; the
    // next OnShow clears it.
    if (!rewarded_) {
      paying_ = false;
      Btns(true);
    }
  }
  const float due = idleClock_.Step(FrameDelta());
  if (!isOpreate && due > 0) DrawWheel::Idle(itemParent, due);
  // The lights blink on the turn's steps, and rest with it.
  StepLoopWith(lights_, due, FrameDelta());
  // The countdown runs only while the wheel is parked and at rest, not during a zoom.
  if (!isZoomIn || isOpreate) return;
  leftTime -= FrameDelta();
  ShowCount();
  if (leftTime <= 0) {
    // The RoundGone test above has already returned unless roundData is non-null and the very
    // round that opened this wheel, so this write cannot reach another round.
    GameData::roundData->isOpenGiftBox = false;
    CloseWheel();
  }
}

void HappyDrawWindow::OnHide() {
  engine::Tween::Kill(kZoomInTag);
  engine::Tween::Kill(kZoomOutTag);
  Window::OnHide();
}

// True when the remembered round has been freed, when another one has replaced it, or when the
// game screen is not showing.
bool HappyDrawWindow::RoundGone() const {
  const auto round = round_.lock();
  return !round || round != GameData::roundData || !WindowManager::instance().isShow(WindowType::GameWindow);
}

void HappyDrawWindow::ShowCount() {
  char text[16];
  // The last frame usually overshoots: -0.02 would print as "-0.0", and the clamp makes it "0.0".
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(std::max(0.0f, leftTime)));
  SetText(countDownTxt, text);
}

// Leaves the wheel's own tap alone, which WheelClickable controls. Only the start button is also
// greyed.
void HappyDrawWindow::Btns(bool on) {
  DrawWheel::SetClickable(startBtn, on);
  if (engine::Image* image = ImageOf(startBtn)) image->color = on ? engine::Color{1, 1, 1, 1} : kOff;
  DrawWheel::SetClickable(closeBtn, on);
  DrawWheel::SetClickable(arrowBtn, on);
}

void HappyDrawWindow::WheelClickable(bool on) { DrawWheel::SetClickable(scalePanel, on); }

void HappyDrawWindow::OnClickStart() {
  // Asked for once: a second click while the video plays or the wheel turns does nothing.
  if (isZoomIn || isOpreate || paying_) return;
  paying_ = true;
  rewarded_ = false;
  Btns(false);
  std::weak_ptr<void> life = lifetime_.Watch();
  const bool started = AdManager::instance().ShowVideo(DrawManager::kHappyDrawPlacement, [this, life] {
    rewarded_ = true;
    if (life.expired() || !IsShow() || RoundGone()) return;
    Spin();
  });
  watching_ = started;
  if (!started) {
    // No video started, so no reward can follow and the click is undone at once.
    paying_ = false;
    Btns(true);
  }
}

// The prize is drawn and credited before the wheel moves, so the turn only acts out a settled
// result.
void HappyDrawWindow::Spin() {
  GameData::roundData->isOpenGiftBox = true;
  isOpreate = true;
  Btns(false);
  targetIdx = DrawManager::instance().GetHappyDrawIndex();
  getReward = DrawManager::Prize(GameConfig::happyDraw, targetIdx);
  // Owned the moment it is drawn, gold included: the game screen only shows it arriving.
  DrawManager::AddPrize(getReward);
  // Slot 4 lies at 4 * 60 = 240 degrees. The spread of 28 stays below half a slot, 30, so the
  // pointer cannot end on a neighbour.
  DrawWheel::Turn(itemParent, kSlotStep * static_cast<float>(targetIdx), kLandingSpread, kSpinTime);
  AudioManager::instance().PlaySound(SfxType::score);
  std::weak_ptr<void> life = lifetime_.Watch();
  // The turn takes 1.75 s of these 3 s, leaving the wheel at rest on the prize for 1.25 s.
  DrawWheel::After(View(), kRewardDelay, [this, life] {
    if (!life.expired() && IsShow()) Deliver();
  });
}

void HappyDrawWindow::Deliver() {
  Storage::instance().SetFirstHappyDraw();
  Node* slot = targetIdx >= 0 && targetIdx < static_cast<int>(rewardItem.size())
                   ? rewardItem[static_cast<size_t>(targetIdx)]
                   : nullptr;
  // The position, the prize and the state of the round are all read before CloseWheel, while the
  // window is still open. Without a valid slot the wheel's own position serves.
  const Vec3 at = slot ? slot->position() : (scalePanel ? scalePanel->position() : Vec3{});
  const std::vector<int> prize{getReward[0], getReward[1]};
  const bool gone = RoundGone();
  CloseWheel();
  // With the round gone there is no game screen to show the prize arriving; the player owns it
  // already from Spin.
  if (gone) return;
  EventManager::instance().NotifyUIEvent(UIEventType::GetHappyDrawReward, Param::Make(prize, at));
}

void HappyDrawWindow::OnClickClose() {
  if (isOpreate || isZoomIn || paying_ || !scalePanel) return;
  isOpreate = true;
  Btns(false);
  SetShown(fadePanel, false);
  // The parking sequence is made with auto-kill off, so an earlier one is removed by its tag
  // before a new one takes that tag.
  engine::Tween::Kill(kZoomOutTag);
  std::weak_ptr<void> life = lifetime_.Watch();
  zoomOutAnima = engine::Sequence::Create();
  zoomOutAnima.Append(engine::Tween::Scale(scalePanel, kSmallScale, kZoomTime))
      .Join(engine::Tween::LocalMove(scalePanel, kParkAt, kZoomTime))
      .InsertCallback(kZoomTime,
                      [this, life] {
                        if (life.expired()) return;
                        isZoomIn = true;
                        SetShown(countPanel, true);
                        // Each parking starts the full 30 seconds again, even if the wheel was
                        // brought back with time left.
                        leftTime = kParkSeconds;
                        isOpreate = false;
                        WheelClickable(true);
                        ShowCount();
                        // Only now does the round go on, so it stays held while the wheel shrinks
                        // into the corner.
                        if (!RoundGone()) LogicMgr::instance().ResumeGame();
                      })
      .SetId(kZoomOutTag)
      .SetAutoKill(false)
      .SetTarget(scalePanel);
}

// Pauses the round before the wheel grows, the counterpart of the resume at the end of parking. A
// second tap during the zoom is refused because ZoomIn sets isOpreate.
void HappyDrawWindow::OnClickWheel() {
  if (!isZoomIn || isOpreate) return;
  LogicMgr::instance().PauseGame();
  ZoomIn();
}

}  // namespace bm
