#include "game/ReliveWindow.h"

#include <algorithm>
#include <string>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/AchieveType.h"
#include "data/GameConfig.h"
#include "data/SoundType.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "frame/EventManager.h"
#include "frame/MgrEventType.h"
#include "frame/Timer.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "game/RoundExit.h"
#include "meta/AchieveManager.h"
#include "platform/AdManager.h"

namespace bm {
namespace {
constexpr int kOrder = 5;
// The number swells at each tick and shrinks back over this long.
constexpr float kTickSwell = 1.5f;
constexpr float kTickShrink = 0.7f;
// The ring empties over the whole countdown.
constexpr float kDrainPerSecond = 1.0f / ReliveWindow::kCountFrom;
// The shortage window's gold offer (ShortageType::Gold), opened with the price it is for.
constexpr int kShortageGold = 0;

}  // namespace

void ReliveWindow::OnInit() {
  m_sortingOrder = kOrder;
  starTip = Find("starTip");
  starBtn = Find("star");
  scoreTxt = Find<engine::Text>("score");
  timeProgress = Find<engine::Image>("count/Image");
  timeTxt = Find<engine::Text>("count/time");
  videoBtn = Find("btns/video");
  continueBtn = Find("btns/continue");
  skipBtn = Find("skip");
  if (!continueBtn || !skipBtn) engine::Log::Error("ReliveWindow: the view lacks btns/continue or skip");
  Window::OnInit();
}

void ReliveWindow::RegistEvents() {
  auto click = [this](engine::Node* go, void (ReliveWindow::*handle)()) {
    if (go)
      Register(go)->OnClick = [this, handle](engine::Node*, const engine::PointerEventData*) {
        (this->*handle)();
      };
  };
  click(videoBtn, &ReliveWindow::OnVideo);
  click(continueBtn, &ReliveWindow::OnContinue);
  click(skipBtn, &ReliveWindow::OnSkip);
  // Undoes the pause OnContinue sets when the gold is too low; without it the countdown would stay
  // stopped.
  RegistEvent(UIEventType::GoldShortgaeHide, [this](const EventParam&) { isPause = false; });
  Window::RegistEvents();
}

void ReliveWindow::OnShow(const EventParam& param) {
  // Numbers the showings, so that a video reward arriving late can be told from one for the
  // current offer.
  ++showing_;
  resolved_ = false;
  videoPending_ = false;
  skipPending_ = false;
  isPause = false;
  SetShown(skipBtn, false);
  progressValue = 1;
  countTime = kCountFrom;
  if (timeProgress) timeProgress->fillAmount = progressValue;
  SetText(timeTxt, std::to_string(countTime));

  // A copy, because the live round is destroyed further down. It is the only source for bringing
  // the round back.
  storeData = GameData::roundData ? GameData::roundData->Copy() : nullptr;
  if (!storeData) {
    engine::Log::Error("ReliveWindow: there is no round to relive; the round ends");
    // The base class is shown first even here, so that OnSkip closes a window that has been
    // opened.
    Window::OnShow(param);
    OnSkip();
    return;
  }
  SetText(scoreTxt, std::to_string(storeData->score));
  // Each earlier relive adds one step: after two, the price is the base plus 2 * kPriceStep. A
  // free relive overrides this with 0 below.
  relivePrice = GameConfig::relivePrice + storeData->reliveTime * kPriceStep;
  AudioManager::instance().PlaySound(SfxType::reliveCount);
  SetShown(starBtn, false);
  SetShown(starTip, false);
  StartCountDown();
  // Off the store while the player decides: leaving the game now loses the round.
  LogicMgr::instance().DestoryRoundData();
  if (Storage::instance().IsFreeRelive()) relivePrice = 0;
  SetText(continueBtn ? TextOf(continueBtn->Find("gold/num")) : nullptr, std::to_string(relivePrice));
  const bool videoLeft = storeData->videoReliveTime < kVideoRelives;
  SetShown(videoBtn, videoLeft);
  PopIn(View());
  Window::OnShow(param);
  // No video left and no way to pay: nothing to offer.
  if (!videoLeft && Player().Gold() < relivePrice) OnSkip();
}

void ReliveWindow::StartCountDown() { tickClock_ = 0; }

void ReliveWindow::Tick() {
  // One second after 0 the window gives up.
  if (countTime <= 0) {
    OnSkip();
    return;
  }
  AudioManager::instance().PlaySound(SfxType::reliveCount);
  --countTime;
  SetText(timeTxt, std::to_string(countTime));
  if (engine::Node* number = timeTxt ? timeTxt->node() : nullptr) {
    engine::Tween::KillTarget(number);
    number->localScale = {kTickSwell, kTickSwell, 1};
    engine::Tween::Scale(number, 1.0f, kTickShrink).SetTarget(number);
  }
  if (countTime <= kSkipFrom && !Shown(skipBtn)) SetShown(skipBtn, true);
}

void ReliveWindow::OnUpdate() {
  Window::OnUpdate();
  if (videoPending_ && !AdManager::instance().IsShowingVideo()) {
    // The video closed without its reward: the offer stands and the countdown goes on.
    videoPending_ = false;
  }
  // Until the shortage popup has come and gone again, not a moment counts.
  if (isPause) {
    if (WindowManager::instance().isShow(WindowType::GoldShortageWindow))
      shortageSeen_ = true;
    else if (shortageSeen_)
      isPause = false;
  }
  if (IsFrozen() || resolved_) return;
  if (skipPending_) {
    // A frame after the popup closed, so that it finishes closing while this window still stands.
    skipPending_ = false;
    OnSkip();
    return;
  }
  // Counted here rather than on a timer, so the time behind a popup is never taken off.
  const float dt = FrameDelta();
  progressValue = std::max(0.0f, progressValue - dt * kDrainPerSecond);
  if (timeProgress) timeProgress->fillAmount = progressValue;
  tickClock_ += dt;
  while (tickClock_ >= 1.0f && !resolved_) {
    tickClock_ -= 1.0f;
    Tick();
  }
}

void ReliveWindow::OnHide() {
  Timer::instance().ResetTimer();
  Window::OnHide();
}

void ReliveWindow::OnVideo() {
  if (resolved_ || IsFrozen()) return;
  // Captured by value, to be compared with the counter when the reward comes.
  const int showing = showing_;
  const bool started = AdManager::instance().ShowVideo(kVideoPlacement, [this, showing] {
    // A reward for an earlier showing, or for an offer already settled, is ignored.
    if (showing != showing_ || resolved_) return;
    videoPending_ = false;
    Relive(kVideoRows);
  });
  // Stays false when no video started, so the countdown is not held up.
  videoPending_ = started;
}

void ReliveWindow::OnContinue() {
  if (resolved_ || IsFrozen()) return;
  if (Player().Gold() < relivePrice) {
    isPause = true;
    shortageSeen_ = false;
    // Opened for the price: its video makes up at least what is missing.
    WindowManager::instance().ShowWindow(WindowType::GoldShortageWindow,
                                         Param::Make(kShortageGold, relivePrice));
    return;
  }
  if (relivePrice > 0)
    ++storeData->reliveTime;
  else
    Storage::instance().SetFreeRelive();
  Player().SetGold(Player().Gold() - relivePrice);
  AchieveManager::instance().UpdateAchieveProgress(AchieveType::GoldCost, relivePrice);
  Storage::instance().SavePlayerData();
  EventManager::instance().NotifyEvent(MgrEventType::RefreshGold);
  Relive(kGoldRows);
}

void ReliveWindow::Relive(int rows) {
  resolved_ = true;
  // The row count also tells a video relive from a paid one, so kVideoRows and kGoldRows must stay
  // different.
  if (rows == kVideoRows) {
    // A video relive counts toward the next gold price too.
    ++storeData->reliveTime;
    ++storeData->videoReliveTime;
  }
  // The round must be back in place before it is saved and before the listeners of Relive act on
  // it.
  GameData::roundData = storeData;
  Storage::instance().SaveRoundData();
  WindowManager::instance().CloseWindow(WindowType::ReliveWindow);
  EventManager::instance().NotifyUIEvent(UIEventType::Relive, Param::Make(rows));
}

void ReliveWindow::OnSkip() {
  if (resolved_) return;
  // The popup or video in front decides first; the give-up follows its closing.
  if (IsFrozen()) {
    // OnUpdate calls this method again once nothing is in front any more.
    skipPending_ = true;
    return;
  }
  resolved_ = true;
  // Put back before GameOver, since OnShow destroyed the live round.
  GameData::roundData = storeData;
  WindowManager::instance().CloseWindow(WindowType::ReliveWindow);
  LogicMgr::instance().GameOver();
  AudioManager::instance().PlaySound(SfxType::fail);
}

}  // namespace bm
