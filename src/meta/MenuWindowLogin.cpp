#include "core/GameData.h"
#include "core/LogicMgr.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "engine/core/Texts.h"
#include "frame/EventManager.h"
#include "frame/window/WindowManager.h"
#include "game/NodeHelpers.h"
#include "meta/MenuWindow.h"
#include "platform/NativeApi.h"

namespace bm {

void MenuWindow::DoTavroLogin(const EventParam&) {
  if (m_isLogin) return;
  if (loginBusy) {
    engine::Log::Info("a login is already under way; the second one is ignored");
    return;
  }
  NativeApi* api = NativeApi::Find();
  if (!api || !api->HasBridge()) {
    // No SDK at all: the saves stay those of the local guest, under unprefixed keys.
    engine::Log::Info("no publisher login on this platform: playing as a local guest");
    EnterLoggedIn();
    OnShow({});
    return;
  }
  loginBusy = true;
  api->TavroSDKInit([this, api](bool ok, const std::string& message) {
    if (!ok) {
      engine::Log::Error("TavroSdk init fail:" + message);
      OnLoginEnd();
      return;
    }
    api->TavroSDKLogin([this](const std::string& message) { OnLoginSuccess(message); },
                       [this] { OnLoginEnd(); },
                       [this](const std::string& message) {
                         OnLoginEnd();
                         WindowManager::instance().ShowFloatMsg(engine::Texts::Show(kLoginFailed) +
                                                                engine::Texts::Show(message));
                       },
                       [this] { OnLogout(); });
  });
}

void MenuWindow::OnLoginSuccess(const std::string& message) {
  const size_t bar = message.find('|');
  if (bar == std::string::npos) {
    // Without the bar there is no token to check; the text may be one, so it is not shown.
    engine::Log::Error("the SDK's login answer has no \"|\" between user id and token (" +
                       std::to_string(message.size()) + " characters): the login failed");
    OnLoginEnd();
    WindowManager::instance().ShowFloatMsg(engine::Texts::Show(kLoginFailed) +
                                           engine::Texts::Show("登录信息不完整"));
    return;
  }
  GameData::tavroUserId = message.substr(0, bar);
  GameData::tavroToken = message.substr(bar + 1);
  loginChecking = true;
  SetText(loginState, engine::Texts::Show(kChecking));
  const int attempt = ++loginAttempt;
  LogicMgr::instance().TavroLoginToServer(
      [this, attempt] {
        if (attempt != loginAttempt) {
          engine::Log::Warning("a login check answered after the player logged out; nobody is let in");
          return;
        }
        OnLoginEnd();
        EnterLoggedIn();
        // The store key becomes the user id: that user's own saves are loaded. The same
        // user again has them loaded already, and a reload would drop what is live.
        if (GameData::tavroUserId != Storage::instance().storeKey) {
          Storage::instance().Init();
          EventManager::instance().NotifyEvent(MgrEventType::RefreshGold);  // this player's gold
        }
        OnShow({});
      },
      [this, attempt] {
        if (attempt == loginAttempt) OnLoginEnd();
      });
}

void MenuWindow::OnLoginEnd() {
  loginBusy = false;
  loginChecking = false;
  SetText(loginState, "");
}

void MenuWindow::EnterLoggedIn() {
  m_isLogin = true;
  SetShown(loginPanel, false);
  SetShown(goldGo, true);
}

void MenuWindow::OnLogout() {
  engine::Log::Info("logged out: back to the login");
  WindowManager::instance().CloseAllWindows();
  m_isLogin = false;
  ++loginAttempt;
  OnLoginEnd();
  GameData::tavroToken.clear();
  WindowManager::instance().ShowWindow(WindowType::MenuWindow);
}

}  // namespace bm
