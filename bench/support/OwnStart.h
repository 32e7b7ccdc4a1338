// The game's own start in a bench's child process, as the program runs it
// without flags: the start scene, the guest logged in (no login panel) unless
// asked otherwise, and
// the real frame loop in an offscreen 720 x 1600 window.
#pragma once
#include <functional>
#include <string>
#include <utility>

#include "app/cli/CommandLine.h"
#include "app/start/DirectRoundStart.h"
#include "app/start/GameStart.h"
#include "app/start/StartScene.h"
#include "desktop/DesktopSdk.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Paths.h"
#include "engine/core/SystemLocale.h"
#include "engine/core/Texts.h"
#include "engine/render/Renderer.h"
#include "frame/Main.h"
#include "frame/Singleton.h"
#include "frame/window/WindowManager.h"
#include "meta/MenuWindow.h"

namespace bench {

// The menu shows with the player logged in.
inline bool MenuShown() {
  bm::MenuWindow* menu = bm::MenuWindow::instance();
  return menu && menu->m_isLogin && bm::WindowManager::instance().isShow(bm::WindowType::MenuWindow);
}

// Ends the frame loop with the first frame after whose late updates
// `reached` (given the seconds waited so far) holds: that frame is drawn and
// presented before the loop ends. Past `limit` seconds it ends the loop anyway.
class QuitWhen : public engine::Component {
 public:
  QuitWhen(std::function<bool(float)> reached, float limit) : reached_(std::move(reached)), limit_(limit) {}
  bool reached = false;
  void LateUpdate(float) override {
    waited_ += engine::App::Current()->frameTime().unscaledDeltaTime;
    reached = reached_(waited_);
    // A start that never gets there fails instead of hanging the bench.
    if (reached || waited_ > limit_) engine::App::Current()->Quit();
  }

 private:
  std::function<bool(float)> reached_;
  float limit_;
  float waited_ = 0;
};

// The menu shows under the login panel, as a start with no player yet shows it.
inline bool LoginPanelShown() {
  engine::App* app = engine::App::Current();
  return app && app->root()->Find("desktopLogin") &&
         bm::WindowManager::instance().isShow(bm::WindowType::MenuWindow);
}

// Runs the game's own start on `dataDir` (with `play`, as with --play
// Normal_15) until `reached` holds, then calls `arrived` before anything is
// torn down. 0 when it got there, having presented. Without `guest` the
// login panel stays up for the player.
inline int RunOwnStart(const std::string& dataDir, bool play, std::function<bool(float)> reached,
                       const std::function<void()>& arrived, float limit = 60, bool guest = true) {
  engine::Paths::SetDataDir(dataDir);
  engine::Texts::SetLanguage(bm::CommandLine{}.TextLanguageFor(engine::SystemLanguage()));
  engine::App app(engine::AppOptions{.offscreen = true, .windowWidth = 720, .windowHeight = 1600});
  struct SingletonsFirst {
    ~SingletonsFirst() { bm::Singletons::ResetAll(); }
  } singletonsFirst;
  if (!app.Init()) return 1;
  bm::BuildStartScene(app);
  if (guest) engine::DesktopSdk::quickLogin = std::string();
  engine::Node* start = bm::StartGame(app);
  if (!bm::Main::startFailure.empty()) return 1;
  if (play) start->AddComponent<bm::DirectRoundStart>(bm::GameModel::Normal_15);
  auto* watch = app.root()->AddComponent<QuitWhen>(std::move(reached), limit);
  app.Run();
  if (!watch->reached || app.renderer()->presentCount() == 0) return 1;
  if (arrived) arrived();
  return 0;
}

}  // namespace bench
