// The star skill's sweep, video gold on a stepped clock, and the desktop
// reward video, all driven by mouse taps on the game screen.
#include "PropsFixture.h"
#include "desktop/DesktopSdk.h"
#include "desktop/VideoStandIn.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "frame/Util.h"
#include "frame/resource/PoolManager.h"
#include "platform/AdManager.h"
#include "support/BoardInvariants.h"

namespace bm {
namespace {

using test::PropsTest;

class StarSkillTest : public PropsTest {};

// The sweep takes the centre block's whole row and column and scores each block's number.
TEST_F(StarSkillTest, TheSweepClearsTheRowAndColumnAndScoresThem) {
  struct Case {
    std::vector<std::string> board;
    int r, c;
  };
  const Case cases[] = {
      {{"- - 4 - - -", "- 6 9 - - -", "3 5 7 9 2 4", "8 1 6 2 7 5"}, 1, 2},
      {{"- - - - - -", "- - - - - 8", "3 - - - - 5"}, 1, 5},  // alone in its row, one below it
      {{"12"}, 0, 0},                                         // nothing else: only itself
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.board.front());
    TearDown();
    SetUp();
    Board(k.board);
    Round().starCount = 1;
    Open();
    Run();
    int expected = 0;
    std::vector<std::pair<int, int>> hit;
    for (int r = 0; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c)
        if ((r == k.r || c == k.c) && At(r, c)) {
          expected += Num(r, c);
          hit.push_back({r, c});
        }
    std::vector<int> spared;
    for (int r = 0; r < GameConfig::row; ++r)
      for (int c = 0; c < GameConfig::colunm; ++c)
        if (r != k.r && c != k.c && At(r, c)) spared.push_back(At(r, c)->id);
    const int score = Round().score;

    TapNode(Screen().starSkillGo);
    ASSERT_EQ(GameData::gameState, GameState::UsingProp);
    const engine::Vec3 target = View(k.r, k.c)->go->position();
    Tap(target);
    Tap(target);  // a second touch casts nothing more
    EXPECT_EQ(Round().starCount, 0);
    EXPECT_EQ(Round().usingSkill, SkillType::Null);
    Settle();
    EXPECT_EQ(Round().score, score + expected);
    for (int id : spared) EXPECT_NE(GameData::GetBlock(id), nullptr) << "block " << id << " is off the beams";
    EXPECT_EQ(GameData::gameState, GameState::Running);
    EXPECT_EQ(PoolManager::instance().UsingCount("starSkill"), 0) << "the beams went back";
    EXPECT_TRUE(test::BoardIsSound());
  }
}

TEST_F(StarSkillTest, TheButtonWorksOnlyInARunningRoundWithACharge) {
  Board({"3 5 7 9 2 4"});
  Round().starCount = 1;
  Open();
  TapNode(Screen().starSkillGo);
  EXPECT_EQ(GameData::gameState, GameState::WaitToStart) << "a waiting round stays waiting";
  Run();
  Logic().SetGameState(GameState::GameOver);
  TapNode(Screen().starSkillGo);
  EXPECT_EQ(GameData::gameState, GameState::GameOver) << "a lost round is not restarted";
  Logic().SetGameState(GameState::Running);
  Round().starCount = 0;
  TapNode(Screen().starSkillGo);
  EXPECT_EQ(GameData::gameState, GameState::Running);
  EXPECT_FALSE(LastMsg().empty()) << "without a charge the button says why";
}

class VideoGoldTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    engine::VideoStandIn::seconds = 0.5f;
    engine::Clock::SetNowMs(now_);
  }
  void Later(int seconds) {
    now_ += static_cast<int64_t>(seconds) * 1000;
    engine::Clock::SetNowMs(now_);
  }
  void Watch() {
    TapNode(Screen().videoGoldBtn);
    Frames(engine::VideoStandIn::seconds + 0.1f);
    // The message comes once the coins have burst out and landed on the gold display.
    Frames(kCoinsLand);
  }
  static constexpr float kCoinsLand = 1.5f;
  // Noon, so that the day does not turn over while the test steps the clock.
  int64_t now_ = 1718000000000 - 1718000000000 % 86400000 + 12 * 3600000;
};

TEST_F(VideoGoldTest, TenADayFiveMinutesApart) {
  Board({"3 5 7 9 2 4"});
  Props(0, 0);
  Open();
  Run();
  int gold = 0;
  for (int n = 1; n <= GameWindow::kVideoGoldPerDay; ++n) {
    SCOPED_TRACE(n);
    Watch();
    const int gained = Player().Gold() - gold;
    EXPECT_GE(gained, GameConfig::videoGoldRange[0]);
    EXPECT_LE(gained, GameConfig::videoGoldRange[1]);
    EXPECT_EQ(LastMsg(), "获得" + std::to_string(gained) + "金币") << "the message names what was granted";
    EXPECT_EQ(Storage::instance().GetTodayVedioGoldTime(), n);
    gold = Player().Gold();

    // Inside the cooldown the button tells the wait and plays nothing.
    Later(100);
    TapNode(Screen().videoGoldBtn);
    EXPECT_FALSE(AdManager::instance().IsShowingVideo());
    EXPECT_EQ(LastMsg(),
              "还有" + Util::sec2hhmmss(LogicMgr::instance().GetVideoLeftTime()) + "可看视频获得金币");
    Frames(1.1f);
    // The countdown shows while more are to come; after the last of the day the button rests.
    EXPECT_EQ(Screen().videoGoldTimeTxt->node()->parent()->activeInHierarchy(),
              n < GameWindow::kVideoGoldPerDay);
    Later(201);
    Frames(1.1f);
  }
  // The eleventh is not offered.
  TapNode(Screen().videoGoldBtn);
  EXPECT_FALSE(AdManager::instance().IsShowingVideo());
  Frames(1);
  EXPECT_EQ(Player().Gold(), gold);
  EXPECT_EQ(Storage::instance().GetTodayVedioGoldTime(), GameWindow::kVideoGoldPerDay);
}

// The day's last video watched two minutes before midnight: the button rests, and
// once the day turns under the running round it counts down to the new day's first.
TEST_F(VideoGoldTest, TheDaysCapEndsAtMidnightWhileTheRoundRuns) {
  // 23:58 of the fixture's own day (2024-06-12) in the tests' zone, UTC+8: an earlier
  // day would stand behind the latest one seen, which renews nothing.
  now_ = 1718150400000 + (15 * 60 + 58) * 60000;
  engine::Clock::SetNowMs(now_);
  for (int n = 1; n < GameWindow::kVideoGoldPerDay; ++n) Storage::instance().GainVideoGold();
  Board({"3 5 7 9 2 4"});
  Props(0, 0);
  Open();
  Run();
  Watch();
  ASSERT_EQ(Storage::instance().GetTodayVedioGoldTime(), GameWindow::kVideoGoldPerDay);
  engine::Node* time = Screen().videoGoldTimeTxt->node()->parent();
  Frames(1.1f);
  EXPECT_FALSE(time->activeInHierarchy()) << "the day's videos are spent";

  Later(120);  // just past midnight, the cooldown of the last one still running
  Frames(1.1f);
  EXPECT_EQ(Storage::instance().GetTodayVedioGoldTime(), 0);
  const int left = LogicMgr::instance().GetVideoLeftTime();
  ASSERT_GT(left, 0);
  EXPECT_TRUE(time->activeInHierarchy()) << "the new day's first video counts down";
  EXPECT_EQ(Screen().videoGoldTimeTxt->text, Util::sec2hhmmss(left));

  Later(left + 1);
  Frames(1.1f);
  EXPECT_FALSE(time->activeInHierarchy()) << "nothing to wait for";
  const int gold = Player().Gold();
  Watch();
  EXPECT_GE(Player().Gold() - gold, GameConfig::videoGoldRange[0]) << "the new day pays";
  EXPECT_EQ(Storage::instance().GetTodayVedioGoldTime(), 1);
}

class RewardVideoTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    engine::VideoStandIn::seconds = 1;
  }
  static AdManager& Ads() { return AdManager::instance(); }
};

TEST_F(RewardVideoTest, GrantsOnlyWhenWatchedToTheEnd) {
  struct Case {
    float watch;  // seconds before the close button is pressed; past the end: never pressed
    int rewards;
  };
  for (const Case& k : {Case{0.3f, 0}, Case{0.9f, 0}, Case{1.5f, 1}}) {
    SCOPED_TRACE(k.watch);
    int rewards = 0;
    ASSERT_TRUE(Ads().ShowVideo("test", [&] { ++rewards; }));
    Frames(k.watch);
    if (engine::Node* close = engine::DesktopSdk::Video().closeButton()) TapNode(close);
    Frames(1.5f);
    EXPECT_EQ(rewards, k.rewards);
    EXPECT_FALSE(Ads().IsShowingVideo());
  }
}

TEST_F(RewardVideoTest, OneAtATimeAndNoRewardTwice) {
  int first = 0, second = 0, chained = 0;
  ASSERT_TRUE(Ads().ShowVideo("one", [&] {
    ++first;
    // A reward that asks for the next video at once gets it, and is not run again.
    EXPECT_TRUE(Ads().ShowVideo("chained", [&] { ++chained; }));
  }));
  engine::LogCapture log;
  EXPECT_FALSE(Ads().ShowVideo("two", [&] { ++second; })) << "refused while one plays";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "refused"), 1) << "and the log says so";
  Frames(1.2f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(Ads().IsShowingVideo()) << "the chained video plays";
  Frames(1.2f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(chained, 1);
  Frames(2);
  EXPECT_EQ(first + chained + second, 2);
}

}  // namespace
}  // namespace bm
