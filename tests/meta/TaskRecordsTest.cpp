// Daily tasks and lifetime achievements: the day's renewal, counting, tiers,
// claims, and the reward video's count.
#include "TaskFixture.h"
#include "desktop/DesktopSdk.h"
#include "engine/store/KeyValueStore.h"

namespace bm {
namespace {

using test::TaskTest;

TEST_F(TaskTest, ANewDayDealsFreshTasksSavedBeforeTheDayIsStamped) {
  // Marks the old list with values that a fresh one cannot have, so anything carried over the day
  // change is seen.
  for (TaskData& t : Player().taskData) {
    t.progress = 99;
    t.isReward = true;
  }
  Storage::instance().SavePlayerData();
  // Written after the save and straight into the store, so the restart finds a full record with a
  // stamp one day old.
  engine::KeyValueStore::Default().SetString("TaskStamp", std::to_string(Util::Yestoday()));

  Restart();
  // An ASSERT, because the loop below indexes the list by kind and would run off the end of a
  // shorter one.
  ASSERT_EQ(Player().taskData.size(), static_cast<size_t>(kTaskTypeCount));
  for (int type = 0; type < kTaskTypeCount; ++type) {
    const TaskData& t = Player().taskData[static_cast<size_t>(type)];
    EXPECT_EQ(static_cast<int>(t.type), type) << "one task per kind, in their order";
    // A row of taskCfg belongs to the kind with that number: column 0 is the target, column 1 the
    // reward.
    EXPECT_EQ(t.target, GameConfig::taskCfg[type][0]);
    EXPECT_EQ(t.reward, GameConfig::taskCfg[type][1]);
    EXPECT_EQ(t.progress, 0);
    EXPECT_FALSE(t.isReward);
  }
  EXPECT_EQ(test::StoredPlayer().taskData, Player().taskData)
      << "the fresh list is in the store with the stamp";
  EXPECT_EQ(Storage::instance().GetTaskInitTime(), Util::Today());

  // The counterpart: with today's stamp in the store, a restart must keep the progress and not
  // deal again.
  Task(TaskType::UseProp).progress = 2;
  Storage::instance().SavePlayerData();
  Restart();
  EXPECT_EQ(Task(TaskType::UseProp).progress, 2) << "the same day keeps its tasks";
}

TEST_F(TaskTest, TasksCountPastTheirTargetSortByShareAndPayOnce) {
  TaskManager& tasks = TaskManager::instance();
  const int merges = Task(TaskType::OneMerge).target;
  Task(TaskType::OneMerge).progress = merges;
  Task(TaskType::UseProp).progress = Task(TaskType::UseProp).target + 2;
  // A report adds one, so three of them take a task that is exactly done to its target plus 3.
  for (int i = 0; i < 3; ++i) tasks.UpdateTaskProgress(TaskType::OneMerge);
  EXPECT_EQ(Task(TaskType::OneMerge).progress, merges + 3) << "counting goes on past the target";
  EXPECT_EQ(test::StoredPlayer().taskData, Player().taskData) << "each report is saved";
  // The share is capped: progress of target + 3 still gives 1, not more.
  EXPECT_FLOAT_EQ(tasks.GetTaskProgress(TaskType::OneMerge), 1);
  // Two tasks are finished and unclaimed. The count is of tasks, not of the progress beyond their
  // targets.
  EXPECT_EQ(tasks.GetRed(), 2);

  Task(TaskType::OneMerge).progress = merges;  // exactly done
  tasks.Sort();
  EXPECT_EQ(Player().taskData[0].type, TaskType::UseProp) << "past its target sorts above exactly done";
  EXPECT_EQ(Player().taskData[1].type, TaskType::OneMerge);
  // Starts after the two finished tasks checked above. Writing i + 1 < size() avoids size() - 1,
  // which would wrap round on an empty list.
  for (size_t i = 2; i + 1 < Player().taskData.size(); ++i)
    EXPECT_GE(tasks.GetTaskProgress(Player().taskData[i].type),
              tasks.GetTaskProgress(Player().taskData[i + 1].type));

  EXPECT_TRUE(tasks.GetTaskReward(TaskType::UseProp));
  EXPECT_FALSE(tasks.GetTaskReward(TaskType::UseProp)) << "a task pays once";
  // Index 0 is still UseProp: the sort put it first and the claim does not move it.
  EXPECT_TRUE(test::StoredPlayer().taskData[0].isReward);
  EXPECT_EQ(tasks.GetRed(), 1);

  for (int type = 0; type < kTaskTypeCount; ++type) {
    const std::string line = tasks.GetTaskContext(static_cast<TaskType>(type));
    EXPECT_NE(line.find(std::to_string(Task(static_cast<TaskType>(type)).target)), std::string::npos) << line;
  }
  // kTaskTypeCount is one past the last kind, and a kind without a task gives an empty line, not a
  // failure.
  EXPECT_EQ(tasks.GetTaskContext(static_cast<TaskType>(kTaskTypeCount)), "");
}

TEST_F(TaskTest, AchievementTiersFollowTheLifetimeCounters) {
  AchieveManager& achieves = AchieveManager::instance();
  struct Case {
    AchieveType type;
    std::function<void(int base)> report;  // brings the counter to 2.5 tiers
  } cases[] = {
      {AchieveType::GoldCost,
       [&](int base) {
         // Spending adds its amount: 2 * base and then base / 2. With a base of 100 that is 200 +
         // 50 = 250, two and a half tiers.
         achieves.UpdateAchieveProgress(AchieveType::GoldCost, base * 2);
         achieves.UpdateAchieveProgress(AchieveType::GoldCost, base / 2);
       }},
      {AchieveType::Score5000,
       [&](int base) {
         // The score achievement takes its progress from the best score on the record, so the
         // amount reported is 0.
         Player().bestScore = base * 5 / 2;
         achieves.UpdateAchieveProgress(AchieveType::Score5000, 0);
       }},
      {AchieveType::Merge20,
       [&](int base) {
         // A merge report counts as one whatever amount comes with it. The 99 would overshoot at
         // once if it were added.
         for (int i = 0; i < base * 5 / 2; ++i) achieves.UpdateAchieveProgress(AchieveType::Merge20, 99);
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(achieves.GetAchieveContext(k.type));
    // Read before any claim, while the first tier is current. With a base of 100 the progress is
    // 250: the claims at 100 and 200 succeed, the one at 300 fails, and the share shown is then
    // 250 / 300.
    const int base = Achieve(k.type).target;
    k.report(base);
    EXPECT_EQ(Achieve(k.type).progress, base * 5 / 2);
    EXPECT_EQ(test::StoredPlayer().achieveData, Player().achieveData);
    // Two tiers are within reach, yet the counter adds one per achievement, since a claim takes
    // one tier at a time.
    EXPECT_EQ(achieves.GetRed(), 1) << "one claim waits per achievement";
    EXPECT_TRUE(achieves.GetAchieveReward(k.type));
    EXPECT_EQ(Achieve(k.type).targetIdx, 2);
    EXPECT_EQ(Achieve(k.type).Target(), 2 * base);
    EXPECT_TRUE(achieves.IsAchieveFinish(k.type)) << "tier 2 is done already";
    EXPECT_NE(achieves.GetAchieveContext(k.type).find(std::to_string(2 * base)), std::string::npos);
    EXPECT_TRUE(achieves.GetAchieveReward(k.type));
    EXPECT_FALSE(achieves.GetAchieveReward(k.type)) << "tier 3 needs " << 3 * base;
    EXPECT_FLOAT_EQ(achieves.GetAchieveProgress(k.type), (base * 5 / 2) / (3.0f * base));
    EXPECT_EQ(test::StoredPlayer().achieveData, Player().achieveData);
    EXPECT_EQ(achieves.GetRed(), 0);
  }

  // A kind missing from the list is not counted, but the report still saves the record.
  Player().achieveData.erase(Player().achieveData.begin() + static_cast<int>(AchieveType::WatchVideo));
  // Changed in memory only, as a marker: finding 777 in the store proves that the report below
  // saved the record though it had nothing to count.
  Player().SetGold(777);
  achieves.UpdateAchieveProgress(AchieveType::WatchVideo, 0);
  EXPECT_EQ(achieves.GetAchieveData(AchieveType::WatchVideo), nullptr);
  EXPECT_EQ(test::StoredPlayer().Gold(), 777);
}

TEST_F(TaskTest, AWatchedVideoIsCountedBeforeItsRewardRuns) {
  const int tasks = test::TaskProgress(TaskType::WatchVideo);
  const int achieved = Achieve(AchieveType::WatchVideo).progress;
  // -1 cannot equal a count plus one, so a reward that never ran fails the checks below.
  int seenTask = -1, seenAchieve = -1;
  ASSERT_TRUE(AdManager::instance().ShowVideo("test", [&] {
    // Both counters are read inside the reward itself, which shows the order: reading them after
    // the video could not tell whether they moved before or after it.
    seenTask = test::TaskProgress(TaskType::WatchVideo);
    seenAchieve = Achieve(AchieveType::WatchVideo).progress;
  }));
  WatchVideo();
  EXPECT_EQ(seenTask, tasks + 1);
  EXPECT_EQ(seenAchieve, achieved + 1);

  // The second video is closed by its button instead of being watched through, so the count must
  // stay where the first one left it.
  ASSERT_TRUE(AdManager::instance().ShowVideo("test", [] {}));
  TapNode(engine::DesktopSdk::Video().closeButton());
  Frames(0.3f);
  EXPECT_EQ(test::TaskProgress(TaskType::WatchVideo), tasks + 1) << "a video closed early counts nothing";
}

}  // namespace
}  // namespace bm
