#pragma once
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/start/GameStart.h"
#include "data/Storage.h"
#include "desktop/DesktopSdk.h"
#include "engine/core/Texts.h"
#include "frame/ui/FloatWindow.h"
#include "meta/MenuFixture.h"
#include "platform/LoginServer.h"
#include "platform/ScriptedSdk.h"
#include "support/CleanWorld.h"

namespace bm::test {

// The game from its start on the menu, logging in through an SDK and, when
// the settings name one, a login-check server.
class LoginTest : public MenuTest {
 protected:
  static constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

  void SetUp() override {
    ScriptedSdk::Reset();
    MenuTest::SetUp();
  }
  void TearDown() override {
    MenuTest::TearDown();
    server.reset();
    ScriptedSdk::Reset();
  }

  // A new start on the same data folder with the scripted SDK (or the desktop one
  // with its login panel) and the settings file `settings` (none when null).
  void StartWith(bool scripted, const nlohmann::json& settings = nullptr) {
    Restart([this, scripted, settings] {
      engine::Texts::SetLanguage(language);
      if (scripted) makeSdkBridge = [] { return std::make_unique<ScriptedSdk>(); };
      engine::DesktopSdk::quickLogin.reset();
      const std::string path = ScratchDir() + "/data/settings.json";
      if (settings.is_null())
        std::remove(path.c_str());
      else
        std::ofstream(path) << settings.dump();
    });
  }
  // Settings that point the check at the server.
  nlohmann::json ServerSettings(float timeout = 5) const {
    return {{"loginHost", server->host()},
            {"sharedKey", kKey},
            {"caFile", server->caFile()},
            {"httpTimeoutSeconds", timeout}};
  }
  void StartServer(const std::string& validToken = "good-token", const std::string& certHost = "127.0.0.1") {
    server = std::make_unique<LoginServer>(ScratchDir(), kKey, validToken, certHost);
    ASSERT_FALSE(server->host().empty()) << "the test server did not start";
  }

  // Steps frames until `done`, for at most `seconds` of wall time (replies come in real time).
  bool WaitUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
    }
    return true;
  }
  bool LoginEnded() { return Menu().m_isLogin || !Menu().loginBusy; }
  static std::string FloatText() {
    FloatWindow* w = FloatWindow::instance();
    return w && w->text && WindowManager::instance().isShow(WindowType::FloatWindow) ? w->text->text : "";
  }

  std::unique_ptr<LoginServer> server;
  // The language the next StartWith plays in.
  engine::TextLanguage language = LanguageFromEnvironment();
};

}  // namespace bm::test
