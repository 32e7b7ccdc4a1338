/*
 * Asks for confirmation before the round or the whole application is left. OnShow picks the mode
 * from its parameters and keeps the caller's action; OnQuit then either quits the application or
 * closes the window and runs that action, while OnPlayOn resumes the round if there is one to
 * return to. What leaving a round involves is decided by the caller, not here.
 */
#include "game/QuitWindow.h"

#include <string>

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/GameConfig.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "frame/window/UIEventListener.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "game/RoundExit.h"

namespace bm {
namespace {
constexpr int kOrder = 40;
// "x" and the count, as the round's gains are written.
std::string Times(int count) {
  std::string text = "x";
  text += std::to_string(count);
  return text;
}
}  // namespace

void QuitWindow::OnInit() {
  m_sortingOrder = kOrder;
  context = Find<engine::Text>("panel/context");
  quitBtn = Find("panel/quit");
  playOn = Find("panel/continue");
  backBtn = playOn;
  curGamePanel = Find("panel/curGame");
  wholeGamePanel = Find("panel/logo");
  if (!quitBtn || !playOn) engine::Log::Error("QuitWindow: the view lacks its quit or continue button");
  Window::OnInit();
}

void QuitWindow::RegistEvents() {
  if (quitBtn)
    Register(quitBtn)->OnClick = [this](engine::Node*, const engine::PointerEventData*) { OnQuit(); };
  if (playOn)
    Register(playOn)->OnClick = [this](engine::Node*, const engine::PointerEventData*) { OnPlayOn(); };
  Window::RegistEvents();
}

void QuitWindow::OnShow(const EventParam& param) {
  // Dropped first, so that an action kept from an earlier showing cannot run when this caller
  // passes none.
  quitCall = nullptr;
  const int type = Param::Get<int>(param, 0, static_cast<int>(QuitType::Application));
  // Everything but Game becomes Application, and a missing parameter defaults to it as well. A
  // value such as 5 therefore differs from quitType below and is logged.
  quitType = type == static_cast<int>(QuitType::Game) ? QuitType::Game : QuitType::Application;
  if (type != static_cast<int>(quitType))
    engine::Log::Warning("QuitWindow: quit type " + std::to_string(type) +
                         " is unknown; asking to leave the game");
  if (Param::Is<std::function<void()>>(param, 1)) quitCall = Param::Get<std::function<void()>>(param, 1);

  const bool round = quitType == QuitType::Game;
  SetShown(wholeGamePanel, !round);
  SetShown(curGamePanel, round);
  if (round) {
    const _roundData* rd = GameData::roundData.get();
    // Without round data the gains read x0.
    SetText(Find<engine::Text>("panel/curGame", "gold/num"), Times(rd ? rd->roundGold : 0));
    SetText(Find<engine::Text>("panel/curGame", "make20/num"), Times(rd ? rd->make20 : 0));
  }
  SetText(context, GameConfig::GetContext(round ? "Quit_CurGame" : "Quit_Game"));
  PopIn(Find("panel"));
  Window::OnShow(param);
}

void QuitWindow::OnQuit() {
  if (quitType == QuitType::Application) {
    if (engine::App* app = engine::App::Current()) app->Quit();
    return;
  }
  // Taken first: the action may open this window again with a new one.
  std::function<void()> call = std::move(quitCall);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly. This
  // must come before the call, which could otherwise have its newly set action wiped.
  quitCall = nullptr;
  WindowManager::instance().CloseWindow(WindowType::QuitWindow);
  if (call) call();
}

void QuitWindow::OnPlayOn() {
  // Only a round is resumed; in application mode the game state is left untouched.
  if (quitType == QuitType::Game) LogicMgr::instance().ResumeGame();
  WindowManager::instance().CloseWindow(WindowType::QuitWindow);
}

}  // namespace bm
