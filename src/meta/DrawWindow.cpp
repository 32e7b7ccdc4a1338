/*
 * Runs the spin wheel from click to payout. OnClickStart uses a spin, draws a slot, books the
 * prize and turns the wheel; after a delay ShowResult offers it, the get or double button leads to
 * Deliver, and Done frees the wheel again. Since the prize is owned before the wheel turns, the
 * later steps only show it, apart from the extra share a video adds. isOpreate covers a spin,
 * buying_ a purchase of spins and claiming_ the result buttons, while watching_ and rewarded_ let
 * OnUpdate tell a finished video from one closed early.
 */
#include "meta/DrawWindow.h"

#include "core/GameData.h"
#include "core/GoldBank.h"
#include "data/ItemType.h"
#include "data/SoundType.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/EventManager.h"
#include "frame/Util.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "meta/DailyRenewal.h"
#include "meta/DrawManager.h"
#include "meta/DrawWheel.h"
#include "meta/GoldWindow.h"
#include "meta/TaskManager.h"
#include "platform/AdManager.h"

namespace bm {
namespace {
using engine::Node;
using engine::Vec3;

constexpr int kOrder = 2;
constexpr float kCounterPop = 1.2f;
constexpr float kCounterStep = 0.15f;
constexpr float kCounterRest = 0.4f;

}  // namespace

void DrawWindow::OnInit() {
  m_sortingOrder = kOrder;
  closeBtn = Find("close");
  backBtn = closeBtn;
  startBtn = Find("btnGroup/start");
  arrowBtn = Find("rotate/arrow");
  buyBtn = Find("btnGroup/buyBtn");
  itemParent = Find("rotate/content");
  lights_ = Find<engine::SkeletonAnimation>("rotate/lights");
  spinPanel = Find("spin");
  resultPanel = Find("result");
  result_doubleBtn = Find("result", "double");
  result_getBtn = Find("result", "getBtn");
  leftTimeTxt = Find<engine::Text>("tip/time");
  if (!itemParent || !startBtn || !resultPanel || !result_getBtn)
    engine::Log::Error(
        "DrawWindow: the view lacks one of rotate/content, btnGroup/start, result or result/getBtn");
  // The slots must exist before FillSlots, which walks this list; if none could be built it is
  // empty and nothing is filled.
  rewardItem = DrawWheel::BuildSlots(itemParent, kSlots, kFirstSlot, kSlotStep, "DrawWindow");
  FillSlots();
  Window::OnInit();
}

void DrawWindow::RegistEvents() {
  auto click = [this](Node* go, void (DrawWindow::*handle)()) {
    if (go)
      Register(go)->OnClick = [this, handle](Node*, const engine::PointerEventData*) { (this->*handle)(); };
  };
  click(startBtn, &DrawWindow::OnClickStart);
  click(arrowBtn, &DrawWindow::OnClickStart);
  click(buyBtn, &DrawWindow::OnClickBuy);
  click(result_getBtn, &DrawWindow::OnClickGet);
  click(result_doubleBtn, &DrawWindow::OnClickDouble);
  if (closeBtn)
    Register(closeBtn)->OnClick = [](Node*, const engine::PointerEventData*) {
      WindowManager::instance().CloseWindow(WindowType::DrawWindow);
    };
  Window::RegistEvents();
}

void DrawWindow::OnShow(const EventParam& param) {
  Window::OnShow(param);
  SetShown(resultPanel, false);
  // Buttons and flags start fresh here, since an earlier showing may have ended in the middle of a
  // spin or a video.
  DrawBtns(true);
  targetIdx = -1;
  watching_ = rewarded_ = buying_ = claiming_ = false;
  // Comes before RefreshSpin because the renewal can grant the day's free spin, which decides
  // whether the start or the buy button is shown.
  DailyRenewal::IfDayTurned();
  RefreshSpin();
  SetText(Find<engine::Text>("btnGroup/buyBtn", "price/num"), std::to_string(GameConfig::buy3SpinPrice));
  leftTime = Util::GetTomorrowLeftTime();
  secondTick_ = 0;
  ShowTime();
  isOpreate = false;
}

void DrawWindow::OnUpdate() {
  Window::OnUpdate();
  const float due = idleClock_.Step(FrameDelta());
  if (!isOpreate && due > 0) DrawWheel::Idle(itemParent, due);
  // The lights blink on the turn's steps: the window changes 30 times a second and rests with it.
  StepLoopWith(lights_, due, FrameDelta());
  secondTick_ += UnscaledFrameDelta();
  // A loop, so a long frame is caught up: 2.5 seconds take two off the countdown and leave 0.5 in
  // secondTick_ for the next frames.
  while (secondTick_ >= 1) {
    secondTick_ -= 1;
    if (leftTime > 0) --leftTime;
    if (leftTime <= 0) OnCountdownEnd();
    ShowTime();
  }
  // A video closed early grants nothing: its button takes clicks again.
  if (watching_ && !AdManager::instance().IsShowingVideo()) {
    watching_ = false;
    // With the reward given, the flags stay set: SpinCounterAnima clears buying_ and Done clears
    // claiming_ when their animations end.
    if (!rewarded_) {
      buying_ = false;
      claiming_ = false;
      if (Shown(resultPanel)) ResultBtns(true);
    }
  }
}

void DrawWindow::OnHide() {
  Window::OnHide();
  EventManager::instance().NotifyUIEvent(UIEventType::ShowMenuGold);
}

void DrawWindow::OnCountdownEnd() {
  // Read again from the clock: a countdown run ahead of it waits for the real midnight.
  leftTime = Util::GetTomorrowLeftTime();
  // False while the real day has not changed; the countdown then simply goes on from the value
  // just read.
  if (!DailyRenewal::IfDayTurned()) return;
  // A spin or a bought count under way refreshes the buttons when it ends.
  if (!isOpreate && !buying_) RefreshSpin();
}

void DrawWindow::ShowTime() { SetText(leftTimeTxt, Util::sec2hhmmss(leftTime)); }

void DrawWindow::FillSlots() {
  // Slot i shows entry i of dailyDraw, the same index GetDrawIdx returns, so the wheel stops on
  // the prize that was paid.
  for (size_t i = 0; i < rewardItem.size(); ++i)
    DrawWheel::FillSlot(rewardItem[i], DrawManager::Prize(GameConfig::dailyDraw, static_cast<int>(i)),
                        lifetime_.Watch());
}

void DrawWindow::RefreshSpin() {
  // One test drives both buttons, so exactly one of start and buy is offered at a time.
  const bool none = Player().spinNum <= 0;
  SetShown(buyBtn, none);
  SetShown(startBtn, !none);
  SetText(spinPanel ? TextOf(spinPanel->Find("num")) : nullptr, std::to_string(Player().spinNum));
}

// Changes only whether the pictures take clicks, not whether they are shown. The close button is
// included, so it cannot close the window during a spin.
void DrawWindow::DrawBtns(bool on) {
  for (Node* n : {startBtn, buyBtn, closeBtn, arrowBtn}) DrawWheel::SetClickable(n, on);
}

void DrawWindow::ResultBtns(bool on) {
  DrawWheel::SetClickable(result_getBtn, on);
  DrawWheel::SetClickable(result_doubleBtn, on);
}

void DrawWindow::OnClickStart() {
  // The first click pays and starts; the wheel takes no other until it is free again.
  if (isOpreate || buying_) return;
  // DoDraw takes the spin and saves. Everything below relies on it having succeeded, and with no
  // spin left the click does nothing.
  if (!DrawManager::instance().DoDraw()) return;
  isOpreate = true;
  DrawBtns(false);
  targetIdx = DrawManager::instance().GetDrawIdx();
  getReward = DrawManager::Prize(GameConfig::dailyDraw, targetIdx);
  // Owned before the wheel turns: quitting mid-spin loses nothing.
  DrawManager::AddPrize(getReward);
  DrawWheel::Turn(itemParent, kSlotStep * static_cast<float>(targetIdx) + kFirstSlot, kLandingSpread,
                  kSpinTime);
  // Only the number is updated here. RefreshSpin would also swap start for buy after the last spin
  // while the wheel still turns, so that waits for ShowResult.
  SetText(spinPanel ? TextOf(spinPanel->Find("num")) : nullptr, std::to_string(Player().spinNum));
  AudioManager::instance().PlaySound(SfxType::score);
  TaskManager::instance().UpdateTaskProgress(TaskType::OneDraw);
  std::weak_ptr<void> life = lifetime_.Watch();
  DrawWheel::After(View(), kResultDelay, [this, life] {
    // If the window was hidden meanwhile, the result is skipped; the prize is already in the
    // record, and OnShow resets the flags.
    if (!life.expired() && IsShow()) ShowResult();
  });
}

void DrawWindow::ShowResult() {
  SetShown(resultPanel, true);
  RefreshSpin();
  EventManager::instance().NotifyUIEvent(UIEventType::RefreshRedTip);
  claiming_ = false;
  ResultBtns(true);
  AudioManager::instance().PlaySound(SfxType::best);
  SetText(TextOf(Find("result", "num")), DrawWheel::PrizeText(getReward));
  // The purse holds the prize already; its label waits for the coins to count it in.
  if (GoldWindow* gold = Find<GoldWindow>("result", "Gold")) {
    const bool isGold = getReward[0] == static_cast<int>(ItemType::Gold);
    // With 150 in the purse after a prize of 50, the label starts at 100. For other prizes nothing
    // is subtracted.
    SetText(gold->goldTxt, std::to_string(Player().Gold() - (isGold ? getReward[1] : 0)));
  }
  DrawWheel::LoadPrizePicture(ImageOf(Find("result", "icon")), getReward[0], true, lifetime_.Watch());
  SetShown(result_getBtn, true);
  SetShown(result_doubleBtn ? result_doubleBtn->Find("icon") : nullptr, true);
}

void DrawWindow::OnClickGet() {
  // A negative type means there is no prize waiting, as Deliver marks it once handed over.
  // Together with claiming_ this keeps a prize from being delivered twice.
  if (claiming_ || getReward[0] < 0) return;
  claiming_ = true;
  ResultBtns(false);
  Deliver();
}

void DrawWindow::OnClickDouble() {
  if (claiming_ || getReward[0] < 0) return;
  claiming_ = true;
  ResultBtns(false);
  std::weak_ptr<void> life = lifetime_.Watch();
  WatchVideo(DrawManager::kDoublePlacement, [this, life] {
    if (life.expired() || !IsShow() || getReward[0] < 0) return;
    // The drawn amount is owned already: the video adds it once more.
    DrawManager::AddPrize(getReward);
    // Doubled only after AddPrize has used the single amount. A prize of 50 was booked at the spin
    // and is booked again here, 100 in all, and the label and flight then show 100. Doubling first
    // would book 150.
    getReward[1] *= 2;
    SetText(TextOf(Find("result", "num")), DrawWheel::PrizeText(getReward));
    Deliver();
  });
}

void DrawWindow::WatchVideo(const char* placement, std::function<void()> reward) {
  rewarded_ = false;
  const bool started = AdManager::instance().ShowVideo(placement, [this, reward = std::move(reward)] {
    // Set before the reward runs, so OnUpdate does not take the end of this video for an early
    // close and release the buttons.
    rewarded_ = true;
    reward();
  });
  watching_ = started;
  // No video will report back, so the state is undone here and the player can click again.
  if (!started) {
    buying_ = false;
    claiming_ = false;
    if (Shown(resultPanel)) ResultBtns(true);
  }
}

void DrawWindow::Deliver() {
  // Copied first, because the next line marks getReward as delivered while the type and amount are
  // still needed for the flight.
  const GameConfig::Pair prize = getReward;
  getReward[0] = -1;
  Storage::instance().SavePlayerData();
  if (prize[0] != static_cast<int>(ItemType::Gold)) return FlyProp(prize[1]);
  Node* icon = Find("result", "icon");
  Node* display = Find("result", "Gold");
  std::weak_ptr<void> life = lifetime_.Watch();
  // The amount was booked by AddPrize, so this only flies it to the result panel's gold display.
  // Done waits for the flight to finish, which keeps the wheel locked until then.
  GoldBank::Fly(
      prize[1], icon ? icon->position() : Vec3{},
      [this, life] {
        if (!life.expired()) Done();
      },
      MgrEventType::AddGoldOnArea, display ? display->instanceId() : 0);
}

// Shows the flight of a prize other than gold. Both paths end in rest, since without Done the
// wheel would stay locked: with a copy that is one kPropFlight for the flight and another as a
// pause, without one just the pause.
void DrawWindow::FlyProp(int amount) {
  Node* icon = Find("result", "icon");
  Node* num = Find("result", "num");
  Node* parent = resultPanel ? resultPanel->parent() : nullptr;
  std::weak_ptr<void> life = lifetime_.Watch();
  auto rest = [this, life] {
    if (life.expired()) return;
    DrawWheel::After(View(), kPropFlight, [this, life] {
      if (!life.expired()) Done();
    });
  };
  if (!icon || !parent || !result_getBtn) return rest();
  Node* copy = Node::Instantiate(*icon, parent);
  copy->localScale = Vec3::One();
  copy->localPosition = icon->localPosition;
  if (num) {
    // A child of the copy, so the amount travels with the picture and is destroyed with it.
    Node* label = Node::Instantiate(*num, copy);
    label->localPosition = {30, -50, 0};
    label->localScale = Vec3::One();
    if (engine::Text* t = TextOf(label)) {
      t->fontSize = 30;
      t->text = std::to_string(amount);
    }
  }
  std::weak_ptr<void> copyLife = copy->lifetime();
  engine::Tween::LocalMove(copy, result_getBtn->localPosition, kPropFlight)
      .SetTarget(copy)
      .OnComplete([copy, copyLife, rest] {
        if (!copyLife.expired() && !copy->isDestroyed()) Node::Destroy(copy);
        rest();
      });
}

// The single end of a delivered spin, for gold and props alike. Clearing isOpreate also lets the
// idle turn resume in OnUpdate.
void DrawWindow::Done() {
  SetShown(resultPanel, false);
  isOpreate = false;
  claiming_ = false;
  DrawBtns(true);
  RefreshSpin();
}

void DrawWindow::OnClickBuy() {
  if (isOpreate || buying_) return;
  buying_ = true;
  std::weak_ptr<void> life = lifetime_.Watch();
  rewarded_ = false;
  const bool started = DrawManager::instance().BuySpinByVideo([this, life] {
    rewarded_ = true;
    // The spins are added and saved before this callback runs, so a window that is gone or hidden
    // misses only the counting animation.
    if (!life.expired() && IsShow()) SpinCounterAnima();
  });
  watching_ = started;
  if (!started) buying_ = false;
}

void DrawWindow::SpinCounterAnima() {
  DrawBtns(false);
  // The spins are there: the button says so at once, and takes clicks once the count has climbed.
  SetShown(buyBtn, false);
  SetShown(startBtn, true);
  // Starts from the count before the purchase: with 3 spins now and 2 bought it shows 1, then 2,
  // then 3. It is shared because the callbacks run after this function has returned.
  auto shown = std::make_shared<int>(Player().spinNum - DrawManager::kSpinsPerVideo);
  engine::Text* count = spinPanel ? TextOf(spinPanel->Find("num")) : nullptr;
  SetText(count, std::to_string(*shown));
  std::weak_ptr<void> life = lifetime_.Watch();
  auto seq = engine::Sequence::Create();
  // Each spin takes three steps of 0.15 seconds, then the number rises, then a rest of 0.4: 0.85
  // seconds each, 1.7 for two. Without the panel only the rests remain.
  for (int i = 0; i < DrawManager::kSpinsPerVideo; ++i) {
    if (spinPanel) {
      seq.Append(engine::Tween::Scale(spinPanel, kCounterPop, kCounterStep));
      seq.AppendInterval(kCounterStep);
      seq.Append(engine::Tween::Scale(spinPanel, 1.0f, kCounterStep));
    }
    seq.AppendCallback([count, shown, life] {
      if (life.expired()) return;
      ++*shown;
      SetText(count, std::to_string(*shown));
    });
    seq.AppendInterval(kCounterRest);
  }
  seq.AppendCallback([this, life] {
    if (life.expired()) return;
    FillSlots();
    RefreshSpin();
    DrawBtns(true);
    // Held until the count has finished, so neither OnClickStart nor OnClickBuy can act on a
    // number that is still climbing.
    buying_ = false;
  });
  seq.SetTarget(View());
}

}  // namespace bm
