/*
 * Runs the menu's login with the scripted SDK against a real HTTPS test server and checks that
 * only a good answer lets the player in. A test starts the server, sets its answer, builds the
 * settings from it and only then calls StartWith, which restarts the game and with it the login.
 * Since replies come in real time, the tests wait with WaitUntil for the login to end or for the
 * request to reach the server. Holding the answer back opens a window in which a second press, a
 * logout or a round can be tried.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/start/DirectRoundStart.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Texts.h"
#include "frame/Main.h"
#include "platform/LoginCheck.h"
#include "platform/LoginFixture.h"
#include "platform/WebManager.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using test::LoginServer;
using test::LoginTest;
using test::ScriptedSdk;

// The list of calls grows over a test, so compare a count with an earlier one.
int CallsOf(const std::string& method) {
  return static_cast<int>(std::count(ScriptedSdk::calls.begin(), ScriptedSdk::calls.end(), method));
}

class LoginGateTest : public LoginTest {
 protected:
  // The variable belongs to the whole process and would otherwise reach the tests that follow.
  void TearDown() override {
    unsetenv("BM_LOGIN_HOST");
    LoginTest::TearDown();
  }
  // A missing line gets a text of its own, so it cannot pass for the empty line expected when
  // nothing is being checked.
  std::string StateLine() {
    engine::Text* t = TextOf(Menu().loginPanel ? Menu().loginPanel->Find("state") : nullptr);
    return t ? t->text : "<no state line>";
  }
};

TEST_F(LoginGateTest, AHostThatCannotBeUsedRefusesEveryLoginInsteadOfPlayingOffline) {
  StartServer();
  const std::string host = server->host();
  struct Case {
    std::string file;  // the settings' loginHost
    const char* env;   // BM_LOGIN_HOST, null for unset
  };
  // The first five spoil the file's host with a scheme, a user, a path, a query or no host at all.
  // In the sixth the file's host is good and the variable alone is bad: the login must still be
  // refused, not fall back to the file.
  const Case cases[] = {
      {"http://" + host, nullptr},       {"user@" + host, nullptr}, {host + "/fusion", nullptr},
      {host + "?x=1", nullptr},          {"https://", nullptr},     {host, "http://127.0.0.1:1"},
      {"", "https://user:pw@127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " / " + (c.env ? c.env : "-"));
    if (c.env)
      setenv("BM_LOGIN_HOST", c.env, 1);
    else
      unsetenv("BM_LOGIN_HOST");
    nlohmann::json settings = ServerSettings();
    settings["loginHost"] = c.file;
    engine::LogCapture log;
    StartWith(true, settings);
    ASSERT_TRUE(WaitUntil([&] { return LoginEnded(); }));
    EXPECT_FALSE(Menu().m_isLogin);
    EXPECT_TRUE(Shown(Menu().loginPanel));
    EXPECT_EQ(FloatText(), LoginCheck::kUnsetMsg);
    EXPECT_TRUE(log.Contains("the login host setting cannot be used")) << "the reason is logged";
    EXPECT_EQ(Storage::instance().storeKey, "");
    // The server is up all the while, so an empty list shows that no request was sent.
    EXPECT_TRUE(server->Received().empty());
  }
}

// libcurl takes a time-out of 0 for none: a hanging server would keep the player for ever.
TEST_F(LoginGateTest, ATimeOutUnderAMillisecondStillEndsTheCheckAfterASecond) {
  StartServer();
  server->SetAnswer(LoginServer::Answer::Hang);
  engine::LogCapture log;
  // 0.0004 seconds is 0.4 milliseconds, which becomes 0 when cut to whole milliseconds.
  StartWith(true, ServerSettings(0.0004f));
  // Eight seconds is well below the server's 20-second hang, so only the client's own time-out can
  // end the wait in time.
  ASSERT_TRUE(WaitUntil([&] { return LoginEnded(); }, 8)) << "the check never gave up";
  EXPECT_FALSE(Menu().m_isLogin);
  EXPECT_EQ(FloatText(), WebManager::kUnreachable);
  EXPECT_TRUE(log.Contains("is under a second"));
  EXPECT_TRUE(log.Contains("Timeout"));
}

TEST_F(LoginGateTest, AFailedRequestTellsAShortSentenceInThePlayersLanguageAndLogsTheDetail) {
  enum class Fault { Closed, Hang, Status500, WrongCertificate };
  struct Case {
    Fault fault;
    engine::TextLanguage language;
    const char* told;    // as written in the code
    const char* logged;  // part of the logged detail
  };
  const auto zh = engine::TextLanguage::Chinese;
  const auto en = engine::TextLanguage::English;
  const Case cases[] = {
      {Fault::Closed, zh, WebManager::kUnreachable, "Couldn't connect"},
      {Fault::Closed, en, WebManager::kUnreachable, "Couldn't connect"},
      {Fault::Hang, en, WebManager::kUnreachable, "Timeout"},
      {Fault::Status500, zh, WebManager::kRefused, "HTTP status 500"},
      {Fault::Status500, en, WebManager::kRefused, "HTTP status 500"},
      {Fault::WrongCertificate, zh, WebManager::kInsecure, "SSL"},
      {Fault::WrongCertificate, en, WebManager::kInsecure, "SSL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged + std::string(c.language == en ? " in English" : " in Chinese"));
    StartServer("good-token", c.fault == Fault::WrongCertificate ? "wrong.example" : "127.0.0.1");
    // Built before the Closed case drops the server, because the host and the CA file are read
    // from it.
    nlohmann::json settings = ServerSettings(1);
    if (c.fault == Fault::Closed) server.reset();  // nothing listens on the port any more
    if (c.fault == Fault::Hang) server->SetAnswer(LoginServer::Answer::Hang);
    if (c.fault == Fault::Status500) server->SetAnswer(LoginServer::Answer::Status500);
    // Set before StartWith, which applies it during the restart.
    language = c.language;
    engine::LogCapture log;
    StartWith(true, settings);
    ASSERT_TRUE(WaitUntil([&] { return LoginEnded(); }));
    EXPECT_FALSE(Menu().m_isLogin);
    const std::string told = FloatText();
    EXPECT_EQ(told, engine::Texts::Show(c.told));
    // The Chinese sentence must hold non-ASCII characters and the English one none, which catches
    // a text left untranslated.
    EXPECT_EQ(engine::HasNonAscii(told), c.language == zh) << told;
    EXPECT_EQ(told.find(c.logged), std::string::npos) << "the library's words stay in the log";
    EXPECT_GE(log.Count(engine::LogLevel::Error, c.logged), 1);
  }
}

TEST_F(LoginGateTest, WhileTheServerChecksThePanelSaysSoAndASecondPressToo) {
  StartServer();
  server->SetAnswer(LoginServer::Answer::Hang);
  StartWith(true, ServerSettings(3));
  // Once the request has arrived the check is under way. The two seconds stay inside the client's
  // three, so the presses below fall before the time-out.
  ASSERT_TRUE(WaitUntil([&] { return !server->Received().empty(); }, 2));
  ASSERT_FALSE(LoginEnded()) << "the check is still with the server";
  EXPECT_TRUE(Shown(Menu().loginPanel));
  EXPECT_EQ(StateLine(), MenuWindow::kChecking);
  // One button on the dimmed menu: no start plate shows round it.
  EXPECT_FALSE(Shown(Menu().startBtn));
  test::ShotShows(*app_, "menu-login",
                  {{"the login button", Menu().loginPanel->Find("login"), test::Golden},
                   {"the dimmed sky at its right", {215, -380, 0}, {30, 60}, test::Dark, 0.9}});
  // Counted after the first login has begun, so any rise comes from the press.
  const int inits = CallsOf("tavroSDKInit");
  TapNode(Menu().loginPanel->Find("login"));
  Frames(0.1f);
  EXPECT_EQ(FloatText(), MenuWindow::kCheckingWait);
  EXPECT_EQ(CallsOf("tavroSDKInit"), inits) << "no second login starts";
  EXPECT_EQ(server->Received().size(), 1u) << "nor a second check";

  ASSERT_TRUE(WaitUntil([&] { return LoginEnded(); }, 6));
  EXPECT_EQ(StateLine(), "") << "nothing is being checked any more";
  EXPECT_EQ(FloatText(), WebManager::kUnreachable);
  TapNode(Menu().loginPanel->Find("login"));
  EXPECT_EQ(CallsOf("tavroSDKInit"), inits + 1) << "the button tries again";
}

TEST_F(LoginGateTest, ACheckAnsweredAfterALogoutLetsNobodyIn) {
  StartServer();
  server->SetAnswer(LoginServer::Answer::Hang);
  // The long client time-out keeps the request open until the Release below; a short one would end
  // the check by itself and prove nothing.
  StartWith(true, ServerSettings(20));
  ASSERT_TRUE(WaitUntil([&] { return !server->Received().empty(); }));
  ASSERT_NE(ScriptedSdk::live, nullptr);
  ScriptedSdk::script.login = ScriptedSdk::Login::Silent;  // no new login after this one
  ScriptedSdk::live->Send("onTavroSDkLogout");
  Frames(0.2f);
  engine::LogCapture log;
  // A released hang goes on to the usual check, so this answer is a real acceptance of the good
  // token.
  server->Release();
  // Either outcome ends the wait, so a player wrongly let in fails at the check below and not by
  // running out of time.
  ASSERT_TRUE(WaitUntil([&] { return Menu().m_isLogin || log.Contains("after the player logged out"); }));
  Frames(0.2f);
  EXPECT_FALSE(Menu().m_isLogin) << "the good token came back for a player who had left";
  EXPECT_TRUE(Shown(Menu().loginPanel));
}

// --play opens its round through the same check as the menu's start button.
TEST_F(LoginGateTest, PlayOpensItsRoundOnlyOnceTheCheckLetsThePlayerIn) {
  struct Case {
    bool held;  // the server holds its answer until the round has had its chance to open
    const char* token;
    bool plays;
  };
  // Both tokens run held and unheld: the round must wait for a late yes, and stay shut after a no
  // whether that came early or late.
  const Case cases[] = {
      {true, "good-token", true},
      {true, "stale-token", false},
      {false, "stale-token", false},
      {false, "good-token", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token + std::string(c.held ? " (held)" : ""));
    StartServer();
    server->SetAnswer(c.held ? LoginServer::Answer::Hang : LoginServer::Answer::Check);
    // The server judges the part after the bar, so the token alone decides whether the round
    // opens.
    ScriptedSdk::script.loginText = std::string("1001|") + c.token;
    StartWith(true, ServerSettings(20));
    // Added after StartWith, so that it sits in the newly started game.
    Main::Mono->node()->AddComponent<DirectRoundStart>(GameModel::Normal_10);
    Frames(0.3f);
    if (c.held) {
      ASSERT_TRUE(WaitUntil([&] { return !server->Received().empty(); }));
      Frames(0.3f);
      EXPECT_FALSE(LoginEnded()) << "the check is still out";
      EXPECT_FALSE(IsShown(WindowType::GameWindow)) << "and no round meanwhile";
      server->Release();
    }
    // Ends on a refusal too: LoginEnded is also true once the menu is no longer busy.
    ASSERT_TRUE(WaitUntil([&] { return LoginEnded(); }));
    Frames(0.3f);
    EXPECT_EQ(IsShown(WindowType::GameWindow), c.plays);
    EXPECT_EQ(Menu().m_isLogin, c.plays);
    if (c.plays) {
      EXPECT_EQ(GameData::selectModel, GameModel::Normal_10);
    }
  }
}

}  // namespace
}  // namespace bm
