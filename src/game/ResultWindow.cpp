/*
 * Shows a lost round's score counting up beside the best, works out the gold its band earns, and
 * pays that gold before the menu opens. m_gold is the amount still owed: OnContinue and
 * OnDoubleClaim both zero it before they call GrantGold, so the same gold is not paid by both.
 * isPlaying holds continue back while numbers or doubled coins run, and leaving_ shuts both
 * buttons once continue has acted. OnShow resets these flags and raises showing_, which ties a
 * video's reward to the showing that asked for it.
 */
#include "game/ResultWindow.h"

#include <string>

#include "core/GameData.h"
#include "core/GoldBank.h"
#include "core/LogicMgr.h"
#include "data/SoundType.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "frame/MgrEventType.h"
#include "frame/Timer.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "game/RoundExit.h"
#include "platform/AdManager.h"

namespace bm {
namespace {
constexpr int kOrder = 6;

struct Band {
  int from;  // lowest score of the band
  int gold;
};
// Highest band first, because GoldForScore takes the first one reached: 1500 misses 10000, reaches
// 1000 and gives 10. In rising order the same score would stop at 100 and give 5.
constexpr Band kBands[] = {{10000, 30}, {1000, 10}, {100, 5}};

}  // namespace

int ResultWindow::GoldForScore(int score) {
  for (const Band& band : kBands)
    if (score >= band.from) return band.gold;
  return 0;
}

void ResultWindow::OnInit() {
  m_sortingOrder = kOrder;
  scoreTxt = Find<engine::Text>("score/score");
  highScoreTxt = Find<engine::Text>("content/best/num");
  earnGoldTxt = Find<engine::Text>("content/gold/num");
  continueBtn = Find("play");
  doubleBtn = Find("double");
  if (!continueBtn)
    engine::Log::Error("ResultWindow: the view lacks its play button; the round cannot be left");
  // FitToButtons moves the button and resizes the panel, so the view's own layout is kept here.
  // Each showing starts from it, and shifts do not add up.
  if (continueBtn) playAt_ = continueBtn->localPosition;
  if (engine::Image* panel = Find<engine::Image>("bg")) {
    panelAt_ = panel->node()->localPosition;
    panelSize_ = panel->size;
  }
  Window::OnInit();
}

void ResultWindow::RegistEvents() {
  if (continueBtn)
    Register(continueBtn)->OnClick = [this](engine::Node*, const engine::PointerEventData*) { OnContinue(); };
  if (doubleBtn)
    Register(doubleBtn)->OnClick = [this](engine::Node*, const engine::PointerEventData*) {
      OnDoubleClaim();
    };
  Window::RegistEvents();
}

void ResultWindow::OnShow(const EventParam& param) {
  ++showing_;
  leaving_ = false;
  claiming_ = false;
  doubled_ = false;
  if (param.size() == 1) closeFun = Param::Get<std::function<void()>>(param, 0);
  LogicMgr::instance().ResetBlockID();
  SetShown(doubleBtn, true);
  SetText(scoreTxt, "0");
  isPlaying = true;
  SetText(highScoreTxt, std::to_string(Player().bestScore));
  AudioManager::instance().PlaySound(SfxType::score);

  // Without round data the score is 0, which earns no gold and hides the double button.
  const int score = GameData::roundData ? GameData::roundData->score : 0;
  shownScore_ = 0;
  auto count = engine::Tween::Int([this] { return shownScore_; },
                                  [this](int v) {
                                    shownScore_ = v;
                                    SetText(scoreTxt, std::to_string(v));
                                  },
                                  score, kCountUp);
  if (scoreTxt) count.SetTarget(scoreTxt->node());
  Timer::instance().AddTimer(
      kCountUp, [this] { isPlaying = false; }, 1);

  // The gold is settled from the final score at once, while the label above still counts up.
  m_gold = GoldForScore(score);
  shownGold_ = m_gold;
  SetText(earnGoldTxt, std::to_string(m_gold));
  SetShown(doubleBtn, m_gold != 0);
  FitToButtons(m_gold != 0);
  PopIn(View());
  Window::OnShow(param);
}

void ResultWindow::FitToButtons(bool withDouble) {
  if (!continueBtn || !doubleBtn) return;
  // With the double button at y -200 and continue at -300, rise is 100. The panel loses 100 of
  // height and its centre goes up 50, so the top edge stays where it was.
  const float rise = withDouble ? 0 : doubleBtn->localPosition.y - playAt_.y;
  continueBtn->localPosition = playAt_ + engine::Vec3{0, rise, 0};
  // The panel's top stays; its foot rises with the button.
  if (engine::Image* panel = Find<engine::Image>("bg")) {
    panel->size = panelSize_ - engine::Vec2{0, rise, 0};
    panel->node()->localPosition = panelAt_ + engine::Vec3{0, rise / 2, 0};
  }
}

void ResultWindow::OnUpdate() {
  Window::OnUpdate();
  // The video closed early: the offer stands.
  if (claiming_ && !doubled_ && !AdManager::instance().IsShowingVideo()) claiming_ = false;
}

void ResultWindow::OnHide() {
  // Moved out and cleared before it runs, so it runs once and an action that sets a new closeFun
  // does not have it wiped afterwards.
  std::function<void()> run = std::move(closeFun);
  closeFun = nullptr;
  if (run) run();
  Window::OnHide();
}

void ResultWindow::OnContinue() {
  if (isPlaying || leaving_) return;
  // Set before the coins fly: a second click during the flight returns above, and a video reward
  // arriving now is refused.
  leaving_ = true;
  auto leave = [this] {
    isPlaying = false;
    // The round is discarded first, as LeaveRoundToMenu expects of its caller.
    LogicMgr::instance().DestoryRoundData();
    WindowManager::instance().CloseWindow(WindowType::ResultWindow);
    // Counted before leaving: a fresh round started on the way out counts already.
    const int played = GameData::playData.playTime;
    LeaveRoundToMenu();
    OfferVote(played);
  };
  // Nothing is owed for a score under 100 or after doubling, so there is no flight to wait for.
  if (m_gold <= 0) {
    leave();
    return;
  }
  const int gold = m_gold;
  m_gold = 0;
  GrantGold(gold, leave);
}

void ResultWindow::GrantGold(int amount, std::function<void()> then) {
  // The window's own display flies the coins; the game screen's is hidden behind it.
  engine::Node* display = Find("Gold");
  GoldBank::Grant(amount, doubleBtn ? doubleBtn->position() : engine::Vec3{}, std::move(then),
                  MgrEventType::AddGold, display ? display->instanceId() : 0);
}

void ResultWindow::OnDoubleClaim() {
  if (claiming_ || doubled_ || leaving_ || m_gold <= 0) return;
  const int showing = showing_;
  claiming_ = AdManager::instance().ShowVideo(kDoublePlacement, [this, showing] {
    // A reward counts only for the showing that started the video, once, and not after continue
    // has begun to leave with the single gold.
    if (showing != showing_ || doubled_ || leaving_) return;
    doubled_ = true;
    SetShown(doubleBtn, false);
    // Continue stays blocked until the timer below ends, kDoubleFlight seconds later.
    isPlaying = true;
    // Nothing is left to pay before the doubled gold goes out, so continue cannot pay it again.
    const int gold = 2 * m_gold;
    m_gold = 0;
    GrantGold(gold, nullptr);
    // The label counts up to what is paid while the coins fly.
    auto count = engine::Tween::Int([this] { return shownGold_; },
                                    [this](int v) {
                                      // For a score of 1500 the label goes from 10 to 20 in 1.5
                                      // seconds.
                                      shownGold_ = v;
                                      SetText(earnGoldTxt, std::to_string(v));
                                    },
                                    gold, kDoubleFlight);
    if (earnGoldTxt) count.SetTarget(earnGoldTxt->node());
    Timer::instance().AddTimer(
        kDoubleFlight, [this] { isPlaying = false; }, 1);
  });
}

}  // namespace bm
