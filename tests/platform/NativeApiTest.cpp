/*
 * Checks how NativeApi passes the SDK's answers to the callables given with each request.
 * ScriptedSdk answers inside the call itself, NativeApi queues that answer, and Deliver() runs the
 * update that hands it out. A test therefore sets the script before the request and looks at the
 * results after Deliver(). Send() adds late, repeated or unknown answers that no request asked
 * for.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "platform/NativeApi.h"
#include "platform/ScriptedSdk.h"

namespace bm {
namespace {

using test::ScriptedSdk;

// Holds a NativeApi on a node of its own, with a fresh ScriptedSdk as its bridge for each test.
class NativeApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the bridge is made: the ScriptedSdk constructor sets `live`, and Reset()
    // would clear it again.
    ScriptedSdk::Reset();
    api = node.AddComponent<NativeApi>();
    api->SetBridge(std::make_unique<ScriptedSdk>());
  }
  void TearDown() override { ScriptedSdk::Reset(); }
  // The frame's update, in which queued answers are delivered.
  void Deliver() { api->Update(0); }
  // Valid from the end of SetUp until TearDown; outside that span `live` is null.
  static ScriptedSdk& Sdk() { return *ScriptedSdk::live; }

  engine::Node node{"Start"};
  NativeApi* api = nullptr;
};

TEST_F(NativeApiTest, AnAnswerWaitsForTheNextUpdateAndCarriesItsText) {
  int inits = 0;
  bool okSeen = false;
  api->TavroSDKInit([&](bool ok, const std::string& text) {
    ++inits;
    okSeen = ok;
    EXPECT_EQ(text, "");
  });
  // The SDK has already answered by now, as its Call() sends before it returns. The count of 0
  // below thus shows that the answer was queued.
  EXPECT_EQ(ScriptedSdk::calls, std::vector<std::string>{"tavroSDKInit"});
  EXPECT_EQ(inits, 0) << "not inside the caller's own call";
  Deliver();
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(okSeen);

  ScriptedSdk::script.initOk = false;
  std::string failure;
  api->TavroSDKInit([&](bool ok, const std::string& text) { failure = ok ? "ok" : text; });
  Deliver();
  EXPECT_EQ(failure, "no network at start");
}

TEST_F(NativeApiTest, EveryKindOfAnswerRunsItsCallableOnceHoweverOftenItComes) {
  int init = 0, success = 0, cancel = 0, failure = 0, logout = 0, reward = 0, closed = 0;
  // With no answer from the script, the four login callables are still waiting when the answers
  // below are sent by hand.
  ScriptedSdk::script.login = ScriptedSdk::Login::Silent;
  api->TavroSDKInit([&](bool, const std::string&) { ++init; });
  api->TavroSDKLogin([&](const std::string&) { ++success; }, [&] { ++cancel; },
                     [&](const std::string&) { ++failure; }, [&] { ++logout; });
  api->ShowRewardAd(
      "101510624", [&] { ++reward; }, [&] { ++closed; });
  Deliver();
  ASSERT_EQ(init, 1);
  ASSERT_EQ(reward, 1);
  ASSERT_EQ(closed, 0) << "a rewarded video does not also report a close";
  // Of these ten answers two find a callable waiting: the first login success and the first
  // logout. A success ends the cancel and failure callables with it but leaves the logout one in
  // place, since a logout can follow a login.
  for (const char* method : {"onTavroSDKInitSuccess", "onTavroSDKInitFailure", "onTavroSDKLoginSucess",
                             "onTavroSDKLoginSucess", "onTavroSDKLoginCancel", "onTavroSDKLoginFailure",
                             "onTavroSDkLogout", "onTavroSDkLogout", "onRewardVerify", "onRewardAdClosed"})
    Sdk().Send(method, "a|b");
  Deliver();
  EXPECT_EQ(init, 1);
  EXPECT_EQ(success, 1) << "the first outcome of a login ends it";
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(failure, 0);
  EXPECT_EQ(logout, 1);
  EXPECT_EQ(reward, 1);
  EXPECT_EQ(closed, 0);
}

TEST_F(NativeApiTest, OnlyTheLatestRequestsCallableRunsAndOneSetFromInsideIsKept) {
  ScriptedSdk::script.videoWatched = false;
  std::vector<std::string> rewards;
  api->ShowRewardAd("101510624", [&] { rewards.push_back("first"); });
  api->ShowRewardAd("101510625", [&] {
    rewards.push_back("second");
    // The reward asks for the next video at once: that one's reward must not be lost.
    api->ShowRewardAd("101441539", [&] { rewards.push_back("third"); });
  });
  Deliver();  // both videos closed without a reward
  EXPECT_TRUE(rewards.empty());
  ScriptedSdk::script.videoWatched = true;
  api->ShowRewardAd("101510625", [&] {
    // NativeApi has to let go of the running callable before it calls it; clearing it afterwards
    // would wipe out the one set here.
    rewards.push_back("second");
    api->ShowRewardAd("101441539", [&] { rewards.push_back("third"); });
  });
  Deliver();  // the third video's answer came during the second's reward: delivered in the same update
  EXPECT_EQ(rewards, (std::vector<std::string>{"second", "third"}));
  // A reward with no request behind it: "third" has been used up, so the count stays at 2.
  Sdk().Send("onRewardVerify");
  Deliver();
  EXPECT_EQ(rewards.size(), 2u);
}

TEST_F(NativeApiTest, TheTokenNeverReachesTheLog) {
  engine::LogCapture log;
  ScriptedSdk::script.loginText = "u7|Secr3tTok3n";
  std::string got;
  api->TavroSDKLogin([&](const std::string& text) { got = text; }, nullptr, nullptr, nullptr);
  Deliver();
  EXPECT_EQ(got, "u7|Secr3tTok3n") << "the game gets the whole text";
  EXPECT_TRUE(log.Contains("onTavroSDKLoginSucess"));
  // Looks for the start of the token, so a shortened token in the log would be found too.
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("Secr3t"), std::string::npos) << line.text;
}

TEST_F(NativeApiTest, AnUnknownAnswerIsLoggedAndRunsNothing) {
  engine::LogCapture log;
  int runs = 0;
  // Keeps all four callables waiting, so that an answer matched to the wrong one would raise
  // `runs`.
  ScriptedSdk::script.login = ScriptedSdk::Login::Silent;
  api->TavroSDKLogin([&](const std::string&) { ++runs; }, [&] { ++runs; },
                     [&](const std::string&) { ++runs; }, [&] { ++runs; });
  Sdk().Send("onTavroSDKLoginSuccess", "u|t");  // the SDK's name has no second 'c'
  Deliver();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "unknown method"), 1);
}

}  // namespace
}  // namespace bm
