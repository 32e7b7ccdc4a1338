// The task window through the real input path: its tabs and red counters,
// claims that pay once, achievements claimed before their gold, the chain's
// action, and the menu's tip.

#include "TaskFixture.h"
#include "frame/EventManager.h"
#include "meta/SignManager.h"
#include "support/ShotPixels.h"

namespace bm {
namespace {

using test::TaskTest;

// Built in two steps: g++ 12 warns falsely on "x" + std::to_string.
std::string Prefixed(const char* prefix, int n) {
  std::string text = prefix;
  text += std::to_string(n);
  return text;
}

TEST_F(TaskTest, OpeningWithOnlyAchievementsToClaimShowsThemAndTheCountersCount) {
  // Three tiers of one achievement and one of another are reached while no task is done. The
  // window therefore opens on achievements, and its counter reads 2, for two achievements and not
  // four tiers.
  Achieve(AchieveType::GoldCost).progress = Achieve(AchieveType::GoldCost).target * 3;
  Achieve(AchieveType::Merge20).progress = Achieve(AchieveType::Merge20).target;
  OpenTasks();
  EXPECT_EQ(Tasks().tabIdx, TaskWindow::kAchieveTab);
  EXPECT_TRUE(Grey(Tasks().taskTab));
  EXPECT_FALSE(Grey(Tasks().achieveTab));
  EXPECT_EQ(RedCount(Tasks().achieveRed), "2") << "a number, not just a dot";
  EXPECT_EQ(RedCount(Tasks().taskRed), "");
  EXPECT_EQ(Tasks().taskItemList.size(), static_cast<size_t>(kAchieveTypeCount));
  EXPECT_FALSE(Shown(Menu().goldGo)) << "the window's own gold shows instead";

  // Tapping the tab already chosen must leave it chosen; the other tab then swaps both the list
  // and the greying.
  TapNode(Tasks().achieveTab);
  EXPECT_EQ(Tasks().tabIdx, TaskWindow::kAchieveTab) << "the chosen tab does nothing";
  TapNode(Tasks().taskTab);
  EXPECT_EQ(Tasks().tabIdx, TaskWindow::kTaskTab);
  EXPECT_EQ(Tasks().taskItemList.size(), static_cast<size_t>(kTaskTypeCount));
  EXPECT_FALSE(Grey(Tasks().taskTab));
  EXPECT_TRUE(Grey(Tasks().achieveTab));
}

TEST_F(TaskTest, AClaimedTaskPaysOnceAndGreysItsButton) {
  TaskManager& tasks = TaskManager::instance();
  // One task past its target and one barely begun give the list an item of either sort. A
  // claimable task also makes the window open on the tasks' tab.
  Task(TaskType::UseProp).progress = Task(TaskType::UseProp).target + 4;
  Task(TaskType::OneMerge).progress = 1;
  Storage::instance().SavePlayerData();
  OpenTasks();
  ASSERT_EQ(Tasks().tabIdx, TaskWindow::kTaskTab);
  EXPECT_EQ(RedCount(Tasks().taskRed), "1");
  // Items are found by their text, which holds the target, and not by position, because opening
  // sorts the list.
  engine::Node* done = ItemSaying(tasks.GetTaskContext(TaskType::UseProp));
  engine::Node* open = ItemSaying(tasks.GetTaskContext(TaskType::OneMerge));
  ASSERT_NE(done, nullptr);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(done, Tasks().taskItemList.front()) << "the most done comes first";
  EXPECT_TRUE(Shown(done->Find("GetBtn")));
  EXPECT_FALSE(Shown(done->Find("NotFinish")));
  EXPECT_EQ(TextAt(done->Find("GetBtn/text")), "领取");
  EXPECT_FALSE(Shown(open->Find("GetBtn")));
  EXPECT_TRUE(Shown(open->Find("NotFinish")));
  EXPECT_EQ(TextAt(open->Find("progress/num")), Prefixed("1/", Task(TaskType::OneMerge).target));
  EXPECT_EQ(TextAt(done->Find("prop/num")), Prefixed("x", Task(TaskType::UseProp).reward));

  const int gold = Player().Gold();
  TapNode(done->Find("GetBtn"));
  EXPECT_TRUE(Shown(Tasks().resultPanel)) << "up while the coins fly";
  // A second tap on the same button while the result panel is up. It must not pay again, which the
  // gold shows once the coins have landed.
  TapNode(done->Find("GetBtn"));
  Frames(2.5f);
  EXPECT_FALSE(Shown(Tasks().resultPanel));
  EXPECT_EQ(Player().Gold(), gold + Task(TaskType::UseProp).reward) << "paid once";
  EXPECT_EQ(test::StoredPlayer().Gold(), Player().Gold());
  EXPECT_TRUE(Task(TaskType::UseProp).isReward);
  // The item found before the claim is read again here, so a claim has to redraw it in place;
  // rebuilding the list would leave this pointer behind.
  EXPECT_EQ(TextAt(done->Find("GetBtn/text")), "已领取");
  EXPECT_TRUE(Grey(done->Find("GetBtn")));
  EXPECT_EQ(RedCount(Tasks().taskRed), "");

  // Calls the handler by list index, past the hidden button, so the handler itself must refuse an
  // unfinished task.
  Tasks().OnClickGet(1);  // the unfinished one, should its button be reached
  Frames(1);
  EXPECT_EQ(Player().Gold(), gold + Task(TaskType::UseProp).reward);
}

TEST_F(TaskTest, AnAchievementIsClaimedBeforeItsGoldAndShowsItsNextTier) {
  // Looked up each time: listing sorts the records.
  auto spent = [] { return Achieve(AchieveType::GoldCost); };
  const int base = spent().target;
  // Written through Achieve because `spent` returns a copy, and a change to that would be lost.
  // With a base of 100 this is 250: tiers 1 and 2 can be claimed, tier 3 at 300 cannot.
  Achieve(AchieveType::GoldCost).progress = base * 5 / 2;
  // Whatever the store holds when the coins set off is what a quit there would keep.
  int storedTier = 0;
  // The listener runs when the gold is announced and reads the tier from the store, not from
  // memory. It holds references to locals of this test, so it must be removed before the test
  // ends; 919 is the key it is removed by.
  EventManager::instance().RegistEvent(
      MgrEventType::AddGoldOnArea,
      [&](const EventParam&) {
        for (const AchieveData& a : test::StoredPlayer().achieveData)
          if (a.type == AchieveType::GoldCost) storedTier = a.targetIdx;
      },
      919);
  OpenTasks();
  engine::Node* item = ItemSaying(AchieveManager::instance().GetAchieveContext(AchieveType::GoldCost));
  ASSERT_NE(item, nullptr);
  const int gold = Player().Gold();
  TapNode(item->Find("GetBtn"));
  // Checked straight after the tap, with no extra frames for the coins. A 0 here would mean that
  // the event did not come, a 1 that the gold set off before the claim was saved.
  EXPECT_EQ(storedTier, 2) << "the tier was claimed and saved before its gold";
  EXPECT_EQ(spent().targetIdx, 2);
  // The same node now carries the next tier's line, so looking it up again by the old text would
  // find nothing.
  EXPECT_EQ(TextAt(item->Find("content")),
            AchieveManager::instance().GetAchieveContext(AchieveType::GoldCost));
  EXPECT_NE(TextAt(item->Find("content")).find(std::to_string(2 * base)), std::string::npos)
      << "tier 2 shows";
  EXPECT_TRUE(Shown(item->Find("GetBtn"))) << "and can be claimed at once";
  EXPECT_EQ(RedCount(Tasks().achieveRed), "1");

  Frames(2.5f);  // the coins land; meanwhile the window takes no clicks
  EXPECT_FALSE(Shown(Tasks().resultPanel));
  TapNode(item->Find("GetBtn"));
  Frames(3);
  EXPECT_EQ(spent().targetIdx, 3);
  EXPECT_TRUE(Shown(item->Find("NotFinish")));
  // Two claims were paid. Doubling the reward read at tier 3 works only because the tiers claimed
  // here pay the same amount.
  EXPECT_EQ(Player().Gold(), gold + 2 * spent().Reward());
  // The place of the button is tapped although the tier is unfinished, to show that the label
  // standing there claims nothing.
  TapNode(item->Find("NotFinish"));
  Frames(1);
  EXPECT_EQ(spent().targetIdx, 3) << "an unfinished tier claims nothing";
  EventManager::instance().RemoveEvent(MgrEventType::AddGoldOnArea, 919);
}

// Counting goes on past a target, but an item reads no more than its target, and a
// done one shows its button.
TEST_F(TaskTest, ProgressStopsAtTheTargetAndADoneItemShowsIt) {
  struct Case {
    const char* what;
    bool task;  // else an achievement
    int kind;
    int over;  // progress beyond the target (below it when negative)
    bool claimed = false;
  };
  // Many tiers beyond the current one. With a target of 100 this is 837 over, a progress of 937,
  // and the item must still read 100/100.
  const int far = 8 * Achieve(AchieveType::GoldCost).Target() + 37;
  const Case cases[] = {
      {"a task just done", true, static_cast<int>(TaskType::OneMerge), 0},
      {"a task counted past its target", true, static_cast<int>(TaskType::UseProp), 3},
      {"a claimed task past its target", true, static_cast<int>(TaskType::OneDraw), 2, true},
      {"a task one short", true, static_cast<int>(TaskType::WatchVideo), -1},
      {"an achievement far past its tier", false, static_cast<int>(AchieveType::GoldCost), far},
      {"an achievement one short", false, static_cast<int>(AchieveType::Merge20), -1},
  };
  // Tasks keep one fixed target, while an achievement's depends on its current tier, hence the
  // field for one and the call for the other.
  auto target = [](const Case& k) {
    return k.task ? Task(static_cast<TaskType>(k.kind)).target
                  : Achieve(static_cast<AchieveType>(k.kind)).Target();
  };
  for (const Case& k : cases) {
    if (k.task) {
      // Set before the window opens, so the items are built from these values. A negative `over`
      // leaves the task short: a target of 5 with -1 gives 4.
      Task(static_cast<TaskType>(k.kind)).progress = target(k) + k.over;
      Task(static_cast<TaskType>(k.kind)).isReward = k.claimed;
    } else {
      Achieve(static_cast<AchieveType>(k.kind)).progress = target(k) + k.over;
    }
  }
  Storage::instance().SavePlayerData();
  OpenTasks();
  for (const bool tasks : {true, false}) {
    // The window chooses its opening tab by what can be claimed, so the tab is tapped only when it
    // is not already the one shown.
    if (tasks != (Tasks().tabIdx == TaskWindow::kTaskTab))
      TapNode(tasks ? Tasks().taskTab : Tasks().achieveTab);
    Frames(0.3f);
    test::ShotShows(*app_, tasks ? "task-counts-tasks" : "task-counts-achievements",
                    {{"the ribbon", Tasks().View()->Find("frame/title"), test::Golden}});
    for (const Case& k : cases) {
      if (k.task != tasks) continue;
      SCOPED_TRACE(k.what);
      const std::string line =
          k.task ? TaskManager::instance().GetTaskContext(static_cast<TaskType>(k.kind))
                 : AchieveManager::instance().GetAchieveContext(static_cast<AchieveType>(k.kind));
      engine::Node* item = ItemSaying(line);
      ASSERT_NE(item, nullptr);
      const bool done = k.over >= 0;
      // A done item shows its target, an open one its real count. For a target of 5, an `over` of
      // 3 reads 5/5 and an `over` of -1 reads 4/5.
      const int shown = done ? target(k) : target(k) + k.over;
      EXPECT_EQ(TextAt(item->Find("progress/num")), std::to_string(shown) + "/" + std::to_string(target(k)));
      // Done means that the target is reached, claimed or not: a claimed task keeps its button,
      // with the text changed.
      EXPECT_EQ(Shown(item->Find("GetBtn")), done);
      EXPECT_EQ(Shown(item->Find("NotFinish")), !done);
      if (k.claimed) {
        EXPECT_EQ(TextAt(item->Find("GetBtn/text")), "已领取");
      }
    }
  }
}

TEST_F(TaskTest, ClosingRunsTheChainsActionOnce) {
  int runs = 0;
  // Wrapped in a std::function before it goes to Param::Make, so the parameter holds that type and
  // not the lambda's own. It captures `runs` by reference, so the count is seen here.
  std::function<void()> next = [&runs] { ++runs; };
  WindowManager::instance().ShowWindow(WindowType::TaskWindow, Param::Make(next));
  Frames(0.3f);
  TapNode(Tasks().closeBtn);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Shown(Menu().goldGo));
  // Opened from the menu's button, without a parameter. The earlier action must not be left over
  // in the window, or closing would run it again.
  OpenTasks();
  TapNode(Tasks().closeBtn);
  EXPECT_EQ(runs, 1) << "a later opening from the button has no action";
  EXPECT_TRUE(Tasks().taskItemList.empty()) << "hiding drops the items";
}

TEST_F(TaskTest, TheMenusTipAndChainFollowWhatCanBeClaimed) {
  Player().spinNum = 0;
  Storage::instance().SavePlayerData();
  // The tip is refreshed on this event, so it is sent before each look at the button; otherwise
  // the check could read a state drawn earlier.
  EventManager::instance().NotifyUIEvent(UIEventType::RefreshRedTip);
  EXPECT_FALSE(RedShown(Menu().taskBtn));
  // One report has to finish this task, so the test relies on the OneDraw target being met by a
  // single draw.
  TaskManager::instance().UpdateTaskProgress(TaskType::OneDraw);
  EventManager::instance().NotifyUIEvent(UIEventType::RefreshRedTip);
  EXPECT_TRUE(RedShown(Menu().taskBtn)) << "a finished task lights the tip";

  // After a second round the chain opens the tasks, and closing them the wheel (its free spin is due);
  // today's sign-in, first in the chain, is taken.
  ASSERT_TRUE(SignManager::instance().Sign(0));
  TapStart();
  LeaveByPause();
  ASSERT_TRUE(IsShown(WindowType::TaskWindow));
  TapNode(Tasks().closeBtn);
  Frames(0.3f);
  // Compares the wheel window with the draw manager's own answer, so the chain must open it when a
  // draw is due and leave it closed when none is.
  EXPECT_TRUE(IsShown(WindowType::DrawWindow) == DrawManager::instance().isRedTip());
}

TEST_F(TaskTest, ScreenshotsOfTheTaskWindow) {
  // One task is done, one is half way and one achievement is claimable, so both tabs have
  // something to claim. The window then opens on the tasks, which the first picture expects.
  Task(TaskType::UseProp).progress = Task(TaskType::UseProp).target;
  Task(TaskType::OneMerge).progress = Task(TaskType::OneMerge).target / 2;
  Achieve(AchieveType::GoldCost).progress = Achieve(AchieveType::GoldCost).target;
  OpenTasks();
  Frames(0.3f);
  // The chosen tab is drawn golden.
  test::ShotShows(*app_, "task-tasks",
                  {{"the ribbon", Tasks().View()->Find("frame/title"), test::Golden},
                   {"the tasks' tab", Tasks().taskTab, test::Golden}});
  TapNode(Tasks().achieveTab);
  Frames(0.3f);
  test::ShotShows(*app_, "task-achievements", {{"the achievements' tab", Tasks().achieveTab, test::Golden}});
}

}  // namespace
}  // namespace bm
