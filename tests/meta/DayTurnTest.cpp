// A day that changes while the game runs: what renews daily is new at once, in the
// open wheel when its countdown ends and wherever the day's things are next shown or
// counted, not only after a restart or a login.
#include <functional>
#include <string>

#include "DailyFixture.h"
#include "PrizeChecks.h"
#include "data/Storage.h"
#include "meta/DrawManager.h"
#include "meta/DrawWindow.h"
#include "meta/SignWindow.h"
#include "meta/TaskManager.h"
#include "meta/TaskWindow.h"

namespace bm {
namespace {

using test::DailyTest;

class DayTurnTest : public DailyTest {
 protected:
  static DrawWindow& Wheel() { return *DrawWindow::instance(); }
  // Everything of the first day taken, then the clock a few seconds before its midnight.
  void UseUpTheDay(int secondsToMidnight) {
    ShowMenu();
    ASSERT_TRUE(SignManager::instance().Sign(SignManager::instance().GetDayIdx()));
    while (DrawManager::instance().DoDraw()) {
    }
    ChallengeManager::instance().UpdateMerge20Progress();
    for (TaskData& t : Player().taskData) {
      t.progress = t.target + 2;
      t.isReward = true;
    }
    Storage::instance().SavePlayerData();
    Storage::instance().GainVideoGold();
    SetLocal(2026, 3, 16, 23, 59);
    engine::Clock::AdvanceSeconds(60 - secondsToMidnight);
  }
};

TEST_F(DayTurnTest, TheWheelsCountdownEndingAtMidnightBringsTheDaysFreeSpin) {
  for (const bool keptOpen : {true, false}) {
    SCOPED_TRACE(keptOpen ? "the wheel left open" : "the wheel closed and opened after midnight");
    TearDown();
    SetUp();
    UseUpTheDay(10);
    ShowWindow(WindowType::DrawWindow);
    ASSERT_EQ(Player().spinNum, 0);
    EXPECT_TRUE(Shown(Wheel().buyBtn));
    EXPECT_LE(Wheel().leftTime, 10);
    if (!keptOpen) TapNode(Wheel().closeBtn);
    Frames(12);  // the clock steps with the frames, past midnight
    if (!keptOpen) ShowWindow(WindowType::DrawWindow);

    EXPECT_EQ(Player().spinNum, 1) << "the new day's free spin";
    EXPECT_EQ(test::StoredPlayer().spinNum, 1);
    EXPECT_TRUE(Shown(Wheel().startBtn));
    EXPECT_FALSE(Shown(Wheel().buyBtn));
    EXPECT_EQ(TextAt(Wheel().spinPanel->Find("num")), "1");
    EXPECT_GT(Wheel().leftTime, 23 * 3600 + 59 * 60) << "counting down to the next midnight";
    EXPECT_EQ(TextAt(Wheel().leftTimeTxt->node()), Util::sec2hhmmss(Wheel().leftTime));
  }
}

TEST_F(DayTurnTest, ADayTurnedWhileTheGameRanIsNewForEverythingDailyAtTheFirstThingDone) {
  struct Case {
    const char* name;
    std::function<void()> firstAfterMidnight;
    int merges = 0;  // counted for today's tasks
    int stars = 0;   // counted for today's challenge
  };
  const Case cases[] = {
      {"a merge counted in a round begun yesterday",
       [] { TaskManager::instance().UpdateTaskProgress(TaskType::OneMerge); }, 1, 0},
      {"a 20 made in a round begun yesterday", [] { ChallengeManager::instance().UpdateMerge20Progress(); },
       0, 1},
      {"the task window opened", [this] { ShowWindow(WindowType::TaskWindow); }},
      {"the sign-in opened", [this] { ShowWindow(WindowType::SignWindow); }},
      {"the challenge opened", [this] { ShowWindow(WindowType::ChallengeWindow); }},
      {"the menu shown again", [this] { ShowMenu(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    UseUpTheDay(2);
    Frames(3);
    ASSERT_GT(Util::Today(), Record().InitTime) << "past midnight";
    k.firstAfterMidnight();

    EXPECT_EQ(Storage::instance().GetTaskInitTime(), Util::Today()) << "today's tasks";
    for (const TaskData& t : Player().taskData) {
      EXPECT_FALSE(t.isReward);
      EXPECT_EQ(t.progress, t.type == TaskType::OneMerge ? k.merges : 0) << static_cast<int>(t.type);
    }
    EXPECT_EQ(test::StoredPlayer().taskData, Player().taskData);
    EXPECT_EQ(Record().InitTime, Util::Today()) << "today's challenge";
    EXPECT_EQ(Record().progress, k.stars);
    EXPECT_EQ(Player().spinNum, 1) << "today's free spin";
    EXPECT_EQ(Player().todayLoginTime, Util::Today());
    EXPECT_EQ(Storage::instance().GetTodayVedioGoldTime(), 0) << "today's video gold";
    EXPECT_TRUE(SignManager::instance().isRedTip());
    EXPECT_TRUE(SignManager::instance().Sign(SignManager::instance().GetDayIdx())) << "today's sign-in";
    EXPECT_EQ(Player().lastSignTime, Util::Today());
  }
}

// A daily window left open over midnight shows the new day within a second, without
// being opened again: yesterday's stars, claims and ticks go.
TEST_F(DayTurnTest, AnOpenDailyWindowShowsTheNewDayWhenMidnightPassesUnderIt) {
  struct Case {
    const char* name;
    WindowType type;
    std::function<bool()> showsYesterday;  // any trace of the day that ended
  };
  auto challengeItem = [](int i) { return ChallengeWindow::instance()->m_freeItemList[i]; };
  auto signCard = [](int d) { return SignWindow::instance()->signItem[d]; };
  const Case cases[] = {
      {"the challenge", WindowType::ChallengeWindow,
       [&] {
         engine::Image* star = ImageOf(ChallengeWindow::instance()->m_targetList[0]);
         return star->sprite->name == "common/star_1" || Shown(challengeItem(0)->Find("got"));
       }},
      {"the tasks", WindowType::TaskWindow,
       [] {
         for (engine::Node* item : TaskWindow::instance()->taskItemList)
           if (Shown(item->Find("NotFinish"))) return false;
         return !TaskWindow::instance()->taskItemList.empty();
       }},
      {"the sign-in", WindowType::SignWindow,
       [&] {
         return TextAt(signCard(0)->Find("day/text")) == "今天" || !Shown(signCard(1)->Find("getBtn_normal"));
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    UseUpTheDay(10);
    ASSERT_TRUE(ChallengeManager::instance().GetFreeReward(0));
    ShowWindow(k.type);
    EXPECT_TRUE(k.showsYesterday()) << "the day that ends";
    Frames(12);  // past midnight, the window still open
    ASSERT_TRUE(IsShown(k.type));
    EXPECT_FALSE(k.showsYesterday()) << "the new day";
  }
  // What the new day shows, one by one.
  EXPECT_TRUE(Shown(signCard(1)->Find("getBtn_normal")));
  EXPECT_EQ(TextAt(signCard(1)->Find("day/text")), "今天");
}

// Each day is still counted once: the clock set back across the midnight that was
// counted already renews nothing, in a count, a window or the wheel's countdown.
TEST_F(DayTurnTest, AClockSetBackWhileTheGameRunsRenewsNothing) {
  UseUpTheDay(2);
  Frames(3);
  ShowWindow(WindowType::TaskWindow);  // the new day, counted
  TapNode(TaskWindow::instance()->closeBtn);
  const int64_t latest = Record().InitTime;
  while (DrawManager::instance().DoDraw()) {
  }
  TaskManager::instance().UpdateTaskProgress(TaskType::UseProp);

  SetLocal(2026, 3, 16, 23, 59);
  engine::Clock::AdvanceSeconds(55);
  TaskManager::instance().UpdateTaskProgress(TaskType::OneMerge);
  ChallengeManager::instance().UpdateMerge20Progress();
  ShowWindow(WindowType::DrawWindow);
  Frames(8);  // the countdown ends on the midnight counted already
  EXPECT_EQ(Storage::instance().GetTaskInitTime(), latest) << "the latest day's tasks stay";
  EXPECT_EQ(TaskManager::instance().FindTaskByType(TaskType::UseProp)->progress, 1);
  EXPECT_EQ(TaskManager::instance().FindTaskByType(TaskType::OneMerge)->progress, 1);
  EXPECT_EQ(Record().InitTime, latest);
  EXPECT_EQ(Record().progress, 1);
  EXPECT_EQ(Player().spinNum, 0) << "that day's free spin was taken already";
  EXPECT_TRUE(Shown(Wheel().buyBtn));
}

}  // namespace
}  // namespace bm
