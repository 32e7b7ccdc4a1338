/*
 * Drives the pause screen and its three ways out. Closing resumes the round, restarting saves the
 * player's data and raises Restart, and going to the menu hands the decision to the quit window.
 * Restart and menu first ask CheckCanProceed and do nothing when it refuses.
 */
#include "game/PauseWindow.h"

#include <functional>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "frame/EventManager.h"
#include "frame/MgrEventType.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "game/QuitType.h"
#include "game/RoundExit.h"
#include "game/SettingSwitches.h"

namespace bm {
namespace {
constexpr int kOrder = 4;
}  // namespace

void PauseWindow::OnInit() {
  m_sortingOrder = kOrder;
  closeBtn = Find("content/close");
  backBtn = closeBtn;
  restartBtn = Find("content/restart");
  mainBtn = Find("content/main");
  bgmBtn = Find("content/switch/bgm");
  sfxBtn = Find("content/switch/sfx");
  vibBtn = Find("content/switch/vib");
  if (!closeBtn) engine::Log::Error("PauseWindow: the view lacks content/close; the round cannot be resumed");
  Window::OnInit();
}

void PauseWindow::RegistEvents() {
  // One helper wires all three buttons through a member pointer; a button the view lacks is
  // skipped, so the others still work.
  auto click = [this](engine::Node* go, void (PauseWindow::*handle)()) {
    if (go)
      Register(go)->OnClick = [this, handle](engine::Node*, const engine::PointerEventData*) {
        (this->*handle)();
      };
  };
  click(closeBtn, &PauseWindow::OnClickClose);
  click(restartBtn, &PauseWindow::OnRestart);
  click(mainBtn, &PauseWindow::OnMain);
  RegistSettingSwitches(*this, bgmBtn, sfxBtn, vibBtn);
  Window::RegistEvents();
}

void PauseWindow::OnShow(const EventParam& param) {
  RefreshBtnState();
  SetShown(restartBtn, true);
  PopIn(Find("content"));
  Window::OnShow(param);
}

void PauseWindow::RefreshBtnState() { ShowSettingSwitches(bgmBtn, sfxBtn, vibBtn); }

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
  // Runs only once the player confirms, when QuitWindow::OnQuit calls it after closing itself. It
  // captures nothing, so it does not depend on this window, which is closed by then.
  std::function<void()> leave = [] {
    LogicMgr::instance().DestoryRoundData();
    WindowManager::instance().CloseWindow(WindowType::PauseWindow);
    LeaveRoundToMenu(Param::Make(false));
  };
  // QuitWindow reads slot 0 as an int and accepts slot 1 only as std::function<void()>, hence the
  // cast and the explicitly typed variable instead of a bare lambda.
  WindowManager::instance().ShowWindow(WindowType::QuitWindow,
                                       Param::Make(static_cast<int>(QuitType::Game), leave));
}

void PauseWindow::OnClickClose() {
  LogicMgr::instance().ResumeGame();
  WindowManager::instance().CloseWindow(WindowType::PauseWindow);
}

}  // namespace bm
