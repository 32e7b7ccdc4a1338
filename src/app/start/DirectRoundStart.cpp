#include "app/start/DirectRoundStart.h"

#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "frame/GameManager.h"
#include "frame/window/WindowManager.h"
#include "meta/MenuWindow.h"
#include "platform/PlatformSettings.h"

namespace bm {

void DirectRoundStart::Update(float) {
  auto* manager = node()->GetComponent<GameManager>();
  if (!manager || !manager->started()) return;
  // A round waits for the same login as the menu's start button: with a login
  // check wanted, until the server has let the player in, however long that takes.
  const MenuWindow* menu = MenuWindow::instance();
  if (!(menu && menu->m_isLogin)) {
    const bool checked = PlatformSettings::Current().Online();
    if (checked && !toldWaiting_) engine::Log::Info("--play waits for the login check");
    toldWaiting_ = toldWaiting_ || checked;
    // Offline, a menu that never logs in does not hold the round back.
    if (checked || ++waited_ < kMenuWait) return;
  }
  // The tutorial is played on its fixed board and then goes on as a Normal_5 round, as from the menu;
  // any other mode skips it, whatever the stored flag says.
  GameData::isGuide = mode_ == GameModel::Guide;
  GameData::selectModel = GameData::isGuide ? GameModel::Normal_5 : mode_;
  if (GameData::roundData) {
    engine::Log::Info("--play: the unfinished round gives way to a fresh " + GameModelName(mode_) + " round");
    LogicMgr::instance().DestoryRoundData();
  }
  engine::Log::Info("--play " + GameModelName(mode_));
  // The menu, and any activity its first showing popped up, give way to the round; a
  // floating message (it may have come while the login was checked) stays to be read.
  WindowManager::instance().CloseAllWIndows({WindowType::FloatWindow});
  WindowManager::instance().ShowWindow(WindowType::GameWindow);
  // The splash behind start-up would otherwise be drawn, unseen, under every frame of the round.
  if (engine::App* app = engine::App::Current())
    if (engine::Node* splash = app->root()->Find("Canvas/StartPanel")) splash->SetActive(false);
  node()->RemoveComponent(this);
}

}  // namespace bm
