/*
 * Follows the login through the scripted SDK to the menu, without a local server: first the ways
 * it can fail, then a logout sent by the SDK during a round. The script decides how the SDK
 * answers, and its `calls` list shows what the game asked of it. Frames must run before the menu
 * is checked, as answers are delivered in an update.
 */
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "platform/LoginFixture.h"

namespace bm {
namespace {

using test::LoginTest;
using test::ScriptedSdk;

// Counts since the last ScriptedSdk::Reset(), which empties the list.
int CallsOf(const std::string& method) {
  return static_cast<int>(std::count(ScriptedSdk::calls.begin(), ScriptedSdk::calls.end(), method));
}

TEST_F(LoginTest, AnSdkThatFailsLeavesThePlayerOutToldAndFreeToTryAgain) {
  struct Case {
    const char* name;
    ScriptedSdk::Script script;
    const char* told;    // the floating message, "" for none
    const char* logged;  // part of a log line
  };
  ScriptedSdk::Script initFails;
  initFails.initOk = false;
  ScriptedSdk::Script loginFails;
  loginFails.login = ScriptedSdk::Login::Fail;
  ScriptedSdk::Script noBar;
  noBar.loginText = "token-without-a-bar";
  ScriptedSdk::Script cancel;
  cancel.login = ScriptedSdk::Login::Cancel;
  // A failed init and a cancel show the player no message and are found in the log alone.
  const Case cases[] = {
      {"init", initFails, "", "TavroSdk init fail:no network at start"},
      {"failure", loginFails, "登录失败:network down", "onTavroSDKLoginFailure"},
      {"no bar", noBar, "登录失败:登录信息不完整", "no \"|\""},
      {"cancel", cancel, "", "onTavroSDKLoginCancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must precede StartWith, since the script is read at the moment the SDK is called.
    ScriptedSdk::Reset();
    ScriptedSdk::script = c.script;
    engine::LogCapture log;
    StartWith(true);
    Frames(0.2f);
    EXPECT_FALSE(Menu().m_isLogin);
    EXPECT_FALSE(Menu().loginBusy);
    EXPECT_TRUE(Shown(Menu().loginPanel));
    EXPECT_EQ(FloatText(), c.told);
    EXPECT_TRUE(log.Contains(c.logged));
    for (const auto& line : log.Lines())
      EXPECT_EQ(line.text.find("token-without"), std::string::npos) << line.text;
    EXPECT_EQ(Storage::instance().storeKey, "") << "no one's saves but the guest's";

    // Taken just before the tap, so the check is for one more init, whatever the start needed.
    const int inits = CallsOf("tavroSDKInit");
    TapNode(Menu().loginPanel->Find("login"));
    EXPECT_EQ(CallsOf("tavroSDKInit"), inits + 1) << "the login button tries again";
  }
}

TEST_F(LoginTest, ALogoutFromTheSdkClosesEverythingAndStartsTheLoginAgain) {
  StartWith(true);
  Frames(0.2f);
  ASSERT_TRUE(Menu().m_isLogin);
  EXPECT_EQ(Storage::instance().storeKey, "1001");
  TapStart();
  ASSERT_TRUE(IsShown(WindowType::GameWindow));

  // Has to be set before the logout: with the default script the new login would succeed and hide
  // the logged-out menu. Silence also keeps loginBusy true at the end.
  ScriptedSdk::script.login = ScriptedSdk::Login::Silent;
  ScriptedSdk::live->Send("onTavroSDkLogout");
  Frames(0.3f);
  EXPECT_FALSE(IsShown(WindowType::GameWindow)) << "every window is closed";
  EXPECT_TRUE(IsShown(WindowType::MenuWindow));
  EXPECT_FALSE(Menu().m_isLogin);
  EXPECT_TRUE(Shown(Menu().loginPanel));
  // One login from the start and one after the logout.
  EXPECT_EQ(CallsOf("tavroSDKLogin"), 2) << "the menu logs in anew";
  EXPECT_TRUE(Menu().loginBusy);
}

}  // namespace
}  // namespace bm
