/*
 * Takes the menu from its showing to the start of a round. OnShow is the gate: without a login it
 * puts up the login panel and calls DoTavroLogin, which runs OnShow again once the player is in,
 * and that second pass fills the menu. Rounds leave through OpenRound, with the mode carried in
 * GameData::selectModel and not as a window parameter. OnUpdate lets the button's breath and the
 * effect move or rest, with decorationResting as their shared state.
 */
#include "meta/MenuWindow.h"

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/SoundType.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "game/QuitType.h"
#include "meta/DailyRenewal.h"

namespace bm {
namespace {
constexpr int kOrder = 1;
}  // namespace

void MenuWindow::OnInit() {
  m_sortingOrder = kOrder;
  startBtn = Find("startBtn");
  menuBg = Find("bg");
  leftGroup = Find("left");
  challengeBtn = Find("left/challengeBtn");
  drawBtn = Find("left/drawBtn");
  signBtn = Find("left/signBtn");
  taskBtn = Find("left/taskBtn");
  settingBtn = Find("setting");
  logoPanel = Find("logo");
  logoGo = Find("logo/logo");
  logoMask = Find("logo/mask");
  loginPanel = Find("loginPanel");
  loginState = Find<engine::Text>("loginPanel/state");
  goldGo = Find("Gold");
  // Filled in the order of kModes, because the click handlers and RefreshModes use one index for
  // both arrays.
  for (size_t i = 0; i < kModes.size(); ++i) modeBtns[i] = Find("mode/" + GameModelName(kModes[i]));
  if (!startBtn) engine::Log::Error("MenuWindow: the view lacks startBtn; no round can be started");
  // The effect is made a child of menuBg and LoadMenuEffect gives up without one, so bg must be
  // found first.
  LoadMenuEffect();
  Window::OnInit();
}

void MenuWindow::RegistEvents() {
  OnClick(startBtn, [this] { OnClickStart(); });
  OnClick(challengeBtn, [this] { OnClickActivity(WindowType::ChallengeWindow, false); });
  OnClick(drawBtn, [this] { OnClickActivity(WindowType::DrawWindow, true); });
  OnClick(signBtn, [this] { OnClickActivity(WindowType::SignWindow, true); });
  OnClick(taskBtn, [this] { OnClickActivity(WindowType::TaskWindow, false); });
  OnClick(settingBtn, [this] { OnClickSetting(); });
  OnClick(loginPanel ? loginPanel->Find("login") : nullptr, [this] {
    // During the token check loginBusy is still set, so the DoTavroLogin call below returns early
    // and the message is all a press brings.
    if (loginChecking) WindowManager::instance().ShowFloatMsg(kCheckingWait);
    DoTavroLogin({});
  });
  for (size_t i = 0; i < kModes.size(); ++i) OnClick(modeBtns[i], [this, i] { ChooseModel(kModes[i]); });
  // Until someone is logged in, the gold held is nobody's to show.
  RegistEvent(UIEventType::ShowMenuGold, [this](const EventParam&) { SetShown(goldGo, m_isLogin); });
  RegistEvent(UIEventType::HideMenuGold, [this](const EventParam&) { SetShown(goldGo, false); });
  RegistEvent(UIEventType::RefreshRedTip, [this](const EventParam&) { RefreshRedTip(); });
  Window::RegistEvents();
}

void MenuWindow::OnShow(const EventParam& param) {
  Window::OnShow(param);
  // The start splash lies under the menu's background: put away, it is not drawn unseen.
  if (engine::App* app = engine::App::Current())
    if (engine::Node* splash = app->root()->Find("Canvas/StartPanel")) splash->SetActive(false);
  if (!m_isLogin) {
    // Whose activities, gold and modes they would be is not known yet.
    SetShown(leftGroup, false);
    SetShown(goldGo, false);
    SetShown(Find("mode"), false);
    // Dimmed behind the login button it would read as a second plate under it.
    SetShown(startBtn, false);
    SetShown(loginPanel, true);
    // With no SDK this logs a guest in at once and runs a whole nested OnShow before returning.
    // The panel must be shown before the call, or it would come back over the filled menu, and
    // only the return may follow.
    DoTavroLogin(param);
    return;
  }
  SetShown(loginPanel, false);
  SetShown(startBtn, true);
  SetShown(leftGroup, Player().playTime != 0);

  // Runs before the stars and red tips are read below, so they show the state after the day's
  // resets.
  DailyRenewal::Run();

  AudioManager::instance().PlayBgm(BgmType::MenuBgm);
  RefreshChallengeBtn();
  RefreshRedTip();

  SetShown(logoPanel, true);
  SetShown(logoMask, false);
  const bool startUpCheck = !Param::Is<bool>(param, 0) || Param::Get<bool>(param, 0);
  bool resumed = false;
  if (startUpCheck) {
    if (LogicMgr::instance().CheckHasHistoryData()) {
      resumed = true;
      // A saved round is never the tutorial's (that one is not saved): it goes on as it was.
      GameData::isGuide = false;
      OpenRound();
    } else {
      // Another user may have logged in since the choice: with Normal_15 chosen and isUnlock15
      // false in the record now loaded, the choice falls back to Normal_5.
      if (!IsUnlocked(chosenModel)) chosenModel = GameModel::Normal_5;
      // Must precede RefreshModes, which colours the effect by selectModel.
      GameData::selectModel = chosenModel;
    }
  }
  if (!resumed) RefreshModes();
  StartBreath();
  PopUpWindow();
  // Raised after PopUpWindow, which takes 0 to mean the first logged-in showing.
  ++m_openTime;
}

void MenuWindow::OnUpdate() {
  Window::OnUpdate();
  // Left alone a while, the breath rests with the rest of the decoration.
  if (const bool rest = Covered() || DecorationClock::Resting(); rest != decorationResting)
    RestDecoration(rest);
  if (menuEffect)
    StepLoopWith(menuEffect->GetComponent<engine::SkeletonAnimation>(), sparkleClock.Step(FrameDelta()),
                 FrameDelta());
}

bool MenuWindow::OnBack() {
  WindowManager::instance().ShowWindow(WindowType::QuitWindow,
                                       Param::Make(static_cast<int>(QuitType::Application)));
  return true;
}

void MenuWindow::OnClickStart() {
  engine::Log::Info("click startBtn");
  StartRound(IsUnlocked(chosenModel) ? chosenModel : GameModel::Normal_5);
}

// The caller checks that mode is unlocked, as OnClickStart does. chosenModel is left alone, so a
// later start-up check that finds no saved round sets selectModel back to it.
void MenuWindow::StartRound(GameModel mode) {
  GameData::selectModel = mode;
  // A new player's first round is the tutorial, whatever mode is chosen.
  engine::Log::Info("start round " + GameModelName(GameData::isGuide ? GameModel::Guide : mode));
  OpenRound();
}

void MenuWindow::OpenRound() {
  WindowManager::instance().HideWindow(WindowType::MenuWindow);
  WindowManager::instance().ShowWindow(WindowType::GameWindow);
}

// The window is looked up before the gold is touched, so a coming-soon message leaves the gold in
// view.
void MenuWindow::OnClickActivity(WindowType type, bool hidesGold) {
  if (!HasWindow(type)) {
    WindowManager::instance().ShowFloatMsg(kComingSoon);
    return;
  }
  if (hidesGold) SetShown(goldGo, false);
  WindowManager::instance().ShowWindow(type);
}

void MenuWindow::OnClickSetting() {
  if (!HasWindow(WindowType::SettingWindow)) {
    WindowManager::instance().ShowFloatMsg(kComingSoon);
    return;
  }
  WindowManager::instance().ShowWindow(WindowType::SettingWindow);
}

void MenuWindow::RefreshChallengeBtn() {
  SetShown(challengeBtn, true);
  // Built in two steps: g++ 12 warns falsely on "x" + std::to_string.
  std::string stars = "x";
  stars += std::to_string(GameData::challengeData.progress);
  SetText(Find<engine::Text>("left/challengeBtn", "lv/text"), stars);
}

void MenuWindow::StartBreath() {
  // OnShow comes here at each logged-in showing; a second sequence would fight the first over the
  // button's scale.
  if (hasBreath || !startBtn) return;
  hasBreath = true;
  breath_ = engine::Sequence::Create()
                .Append(engine::Tween::Scale(startBtn, kBreathBig, kBreathHalf))
                .Append(engine::Tween::Scale(startBtn, kBreathSmall, kBreathHalf))
                .SetLoops(-1)
                .SetTarget(startBtn);
  // OnUpdate acts only when the resting state changes, so a breath created during a rest would
  // otherwise run on through it.
  if (decorationResting) breath_.Pause();
}

// The login panel belongs to this window, so it is tested apart from the list. A listed window
// counts only with a strictly higher order: SettingWindow's 2 covers the menu's 1.
bool MenuWindow::Covered() const {
  if (Shown(loginPanel)) return true;
  const WindowManager& windows = WindowManager::instance();
  const Window* floating = windows.GetWindow(WindowType::FloatWindow);
  for (const auto& w : windows.m_winList)
    if (w.get() != this && w.get() != floating && w->IsShow() && w->SortingOrder() > SortingOrder())
      return true;
  return false;
}

void MenuWindow::RestDecoration(bool rest) {
  decorationResting = rest;
  if (rest)
    breath_.Pause();
  else
    breath_.Play();
  if (auto* anim = menuEffect ? menuEffect->GetComponent<engine::SkeletonAnimation>() : nullptr)
    anim->freeze = rest;
}

}  // namespace bm
