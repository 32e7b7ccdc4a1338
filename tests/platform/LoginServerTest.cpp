/*
 * Runs the game's login and web requests against a local HTTPS server and checks the menu, the log
 * and the forms the server received. A test sets up the server and the scripted SDK first, then
 * starts the game with StartWith, which leads to a login, and waits for LoginEnded before it
 * judges the outcome. LogCapture objects are made ahead of the steps whose lines they must hold.
 * The later tests reuse the logged-in game to send a second check or plain web requests.
 */
#include <string>
#include <vector>

#include "core/LogicMgr.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "frame/Main.h"
#include "platform/LoginCheck.h"
#include "platform/LoginFixture.h"
#include "platform/WebManager.h"

namespace bm {
namespace {

using test::LoginServer;
using test::LoginTest;
using test::ScriptedSdk;

// No secret and no reply text in any line.
void ExpectNothingSecretLogged(const engine::LogCapture& log, const std::vector<std::string>& secrets) {
  // An empty secret would be found at position 0 of every line and fail them all, so each entry
  // needs text.
  for (const auto& line : log.Lines())
    for (const std::string& s : secrets) EXPECT_EQ(line.text.find(s), std::string::npos) << line.text;
}

TEST_F(LoginTest, TheServersAnswerLetsInOnlyAValidTokenAndEveryFailureIsTold) {
  struct Case {
    LoginServer::Answer answer;
    const char* token;
    bool in;
    const char* told;    // part of the floating message
    const char* logged;  // part of a log line
  };
  // Only the second row has a bad token; the rows after it send the good one, so their refusal can
  // come only from the reply or its absence.
  const Case cases[] = {
      {LoginServer::Answer::Check, "good-token", true, "", "token: reply of"},
      {LoginServer::Answer::Check, "stale-token", false, LoginCheck::kRefusedMsg, "tokenError"},
      {LoginServer::Answer::Status500, "good-token", false, WebManager::kRefused, "HTTP status 500"},
      {LoginServer::Answer::Garbage, "good-token", false, LoginCheck::kRefusedMsg, "not a JSON object"},
      {LoginServer::Answer::NoCode, "good-token", false, LoginCheck::kRefusedMsg, "no \"code\""},
      {LoginServer::Answer::CodeNotInteger, "good-token", false, LoginCheck::kRefusedMsg, "not an integer"},
      {LoginServer::Answer::Hang, "good-token", false, WebManager::kUnreachable, "Timeout"},
  };
  StartServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    server->SetAnswer(c.answer);
    // The SDK's text is the user id, a bar and the token: "1001|good-token" later gives the store
    // key "1001".
    ScriptedSdk::script.loginText = std::string("1001|") + c.token;
    engine::LogCapture log;
    // The hanging row must run into its time-out, so it gets one second, the shortest wait the
    // settings allow; the others get five, so that a slow machine does not fail them.
    StartWith(true, ServerSettings(c.answer == LoginServer::Answer::Hang ? 1 : 5));
    ASSERT_TRUE(WaitUntil([&] { return LoginEnded(); })) << "the login never ended";
    EXPECT_EQ(Menu().m_isLogin, c.in);
    EXPECT_EQ(Shown(Menu().loginPanel), !c.in);
    if (c.in) {
      EXPECT_EQ(Storage::instance().storeKey, "1001") << "the user's own saves";
      EXPECT_TRUE(Shown(Menu().startBtn));
    } else {
      EXPECT_EQ(FloatText(), c.told) << "a short sentence; the details are the log's";
    }
    EXPECT_TRUE(log.Contains(c.logged));
    Frames(0.3f);  // the game runs on
    EXPECT_TRUE(IsShown(WindowType::MenuWindow));
    // Besides the token and the key, these are pieces of reply text. The expected "not a JSON
    // object" may be logged, as it does not contain "not json".
    ExpectNothingSecretLogged(log, {c.token, kKey, "token invalid", "not json", "\"msg\""});
    // The complaint is also "" when no form has come, so a received form is required before it is
    // read.
    ASSERT_FALSE(server->Received().empty());
    EXPECT_EQ(server->LastComplaint(), "") << "the form is in order and signed";
  }
}

TEST_F(LoginTest, ACertificateTheClientCannotTrustSendsNothing) {
  struct Case {
    const char* certHost;
    bool giveCa;
  };
  // Each row breaks one condition: the first has a known CA but another host's name, the second
  // the right name but a CA the client was not given.
  for (const Case& c : {Case{"wrong.example", true}, Case{"127.0.0.1", false}}) {
    SCOPED_TRACE(c.certHost);
    // The name is written into the certificate when the server is made, so each row needs a new
    // server.
    StartServer("good-token", c.certHost);
    nlohmann::json settings = ServerSettings();
    if (!c.giveCa) settings.erase("caFile");
    engine::LogCapture log;
    StartWith(true, settings);
    ASSERT_TRUE(WaitUntil([&] { return LoginEnded(); }));
    EXPECT_FALSE(Menu().m_isLogin);
    EXPECT_EQ(FloatText(), WebManager::kInsecure);
    EXPECT_GE(log.Count(engine::LogLevel::Error, "[WebManager]"), 1);
    EXPECT_TRUE(server->Received().empty()) << "the token never left for an untrusted host";
  }
}

TEST_F(LoginTest, TheSignChangesWithTheTime) {
  StartServer();
  StartWith(true, ServerSettings());
  ASSERT_TRUE(WaitUntil([&] { return LoginEnded(); }));
  ASSERT_TRUE(Menu().m_isLogin);
  // Moves the clock by 7000 ms, which is 7 in the form's seconds; time that passes by itself can
  // only add to it, hence "at least 7" below.
  engine::Clock::SetNowMs(engine::Clock::NowMs() + 7000);
  int accepted = 0, refused = 0;
  LogicMgr::instance().TavroLoginToServer([&] { ++accepted; }, [&] { ++refused; });
  // Waiting for either callback lets a refusal fail the test at once instead of using up the wait.
  ASSERT_TRUE(WaitUntil([&] { return accepted + refused > 0; }));
  EXPECT_EQ(accepted, 1);
  const auto forms = server->Received();
  // One form is from the login at start, one from the direct call; the indexing below relies on
  // both being there.
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_GE(std::stoll(forms[1][2].second) - std::stoll(forms[0][2].second), 7);
  EXPECT_NE(forms[0][4].second, forms[1][4].second) << "a sign from another second";
  EXPECT_EQ(forms[0][3].second, forms[1][3].second) << "the same token";
}

TEST_F(LoginTest, AnUnusableSharedKeyRefusesTheCheckWithoutSendingIt) {
  StartServer();
  nlohmann::json settings = ServerSettings();
  settings["sharedKey"] = "NOT-A-KEY";
  engine::LogCapture log;
  StartWith(true, settings);
  ASSERT_TRUE(WaitUntil([&] { return LoginEnded(); }));
  EXPECT_FALSE(Menu().m_isLogin);
  EXPECT_EQ(FloatText(), LoginCheck::kUnsetMsg);
  EXPECT_TRUE(server->Received().empty());
  ExpectNothingSecretLogged(log, {"NOT-A-KEY"});
}

TEST_F(LoginTest, WebRequestsReportSuccessToTheCallerAndFailureToThePlayer) {
  StartServer();
  StartWith(true, ServerSettings());
  ASSERT_TRUE(WaitUntil([&] { return LoginEnded(); }));
  // Made after the login has ended, so the count below covers the requests alone.
  engine::LogCapture log;
  WebManager* web = WebManager::Find();
  ASSERT_NE(web, nullptr);
  std::string got;
  int errors = 0;
  Main::Mono->StartRoutine(web->Get(
      "https://" + server->host() + "/hello", [&](const std::string& r) { got = r; }, [&] { ++errors; }));
  ASSERT_TRUE(WaitUntil([&] { return !got.empty() || errors > 0; }));
  EXPECT_EQ(got, "hi");
  EXPECT_EQ(errors, 0);

  // Cleared so that an empty text after the failing request proves its success callback did not
  // run.
  got.clear();
  Main::Mono->StartRoutine(web->Get(
      "https://" + server->host() + "/missing", [&](const std::string& r) { got = r; }, [&] { ++errors; }));
  ASSERT_TRUE(WaitUntil([&] { return errors > 0; }));
  EXPECT_TRUE(got.empty()) << "an error status is no success";
  EXPECT_EQ(FloatText(), WebManager::kRefused);
  EXPECT_GE(log.Count(engine::LogLevel::Error, "HTTP status 404"), 1);

  // A map's form goes in the map's order: the check's server wants its own, and says so.
  bool replied = false;
  // The pairs are given with "ukey" first, but std::map sorts its keys, so "appId" is sent first.
  // The server's complaint still reaches the success callback.
  Main::Mono->StartRoutine(web->Post("https://" + server->host() + LoginCheck::kPath,
                                     std::map<std::string, std::string>{{"ukey", "1"}, {"appId", "1028"}},
                                     [&](const std::string&) { replied = true; }));
  ASSERT_TRUE(WaitUntil([&] { return replied; }));
  const auto forms = server->Received();
  ASSERT_FALSE(forms.empty());
  EXPECT_EQ(forms.back()[0].first, "appId");
  EXPECT_EQ(server->LastComplaint(), "fields out of order");
}

}  // namespace
}  // namespace bm
