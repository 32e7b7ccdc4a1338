#include "game/PauseWindow.h"

#include <functional>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "frame/EventManager.h"
#include "frame/MgrEventType.h"
#include "frame/audio/SettingManager.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "game/QuitType.h"
#include "game/RoundExit.h"

namespace bm {
namespace {
constexpr int kOrder = 4;
_playData& Player() { return GameData::playData; }
}  // namespace

void PauseWindow::OnInit() {
  m_sortingOrder = kOrder;
  closeBtn = Find("content/close");
  restartBtn = Find("content/restart");
  mainBtn = Find("content/main");
  bgmBtn = Find("content/switch/bgm");
  sfxBtn = Find("content/switch/sfx");
  vibBtn = Find("content/switch/vib");
  if (!closeBtn) engine::Log::Error("PauseWindow: the view lacks content/close; the round cannot be resumed");
  Window::OnInit();
}

void PauseWindow::RegistEvents() {
  auto click = [this](engine::Node* go, void (PauseWindow::*handle)()) {
    if (go)
      Register(go)->OnClick = [this, handle](engine::Node*, const engine::PointerEventData*) {
        (this->*handle)();
      };
  };
  click(closeBtn, &PauseWindow::OnClickClose);
  click(restartBtn, &PauseWindow::OnRestart);
  click(mainBtn, &PauseWindow::OnMain);
  click(bgmBtn, &PauseWindow::OnBgm);
  click(sfxBtn, &PauseWindow::OnSfx);
  click(vibBtn, &PauseWindow::OnVib);
  Window::RegistEvents();
}

void PauseWindow::OnShow(const EventParam& param) {
  RefreshBtnState();
  SetShown(restartBtn, true);
  PopIn(Find("content"));
  Window::OnShow(param);
}

void PauseWindow::RefreshBtnState() {
  SetShown(bgmBtn ? bgmBtn->Find("on") : nullptr, Player().bgmOn);
  SetShown(sfxBtn ? sfxBtn->Find("on") : nullptr, Player().sfxOn);
  SetShown(vibBtn ? vibBtn->Find("on") : nullptr, Player().vibOn);
}

void PauseWindow::OnBgm() {
  SettingManager::instance().SetBgmOn(!Player().bgmOn);
  RefreshBtnState();
}

void PauseWindow::OnSfx() {
  SettingManager::instance().SetSfxOn(!Player().sfxOn);
  RefreshBtnState();
}

void PauseWindow::OnVib() {
  SettingManager::instance().SetVibOn(!Player().vibOn);
  RefreshBtnState();
}

void PauseWindow::OnRestart() {
  if (!LogicMgr::instance().CheckCanProceed()) return;
  WindowManager::instance().CloseWindow(WindowType::PauseWindow);
  EventManager::instance().NotifyEvent(MgrEventType::RefreshGold);
  Storage::instance().SavePlayerData();
  EventManager::instance().NotifyUIEvent(UIEventType::Restart);
}

void PauseWindow::OnMain() {
  if (!LogicMgr::instance().CheckCanProceed()) return;
  WindowManager::instance().CloseWindow(WindowType::PauseWindow);
  std::function<void()> leave = [] {
    LogicMgr::instance().DestoryRoundData();
    WindowManager::instance().CloseWindow(WindowType::PauseWindow);
    LeaveRoundToMenu(Param::Make(false));
  };
  WindowManager::instance().ShowWindow(WindowType::QuitWindow,
                                       Param::Make(static_cast<int>(QuitType::Game), leave));
}

void PauseWindow::OnClickClose() {
  LogicMgr::instance().ResumeGame();
  WindowManager::instance().CloseWindow(WindowType::PauseWindow);
}

}  // namespace bm
