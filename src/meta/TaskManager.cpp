/*
 * Deals the day's tasks from the configuration into the player record, counts progress on them and
 * marks them claimed. The list in GameData is the shared state: counting and claiming find a task
 * by its type, change it in place and save the record. Dealing replaces the list and Sort reorders
 * it, so a pointer or position taken earlier must not be used afterwards.
 */
#include "meta/TaskManager.h"

#include <algorithm>

#include "core/GameData.h"
#include "data/GameConfig.h"
#include "data/Storage.h"
#include "engine/core/Log.h"
#include "frame/Util.h"
#include "meta/DailyRenewal.h"

namespace bm {
namespace {

std::vector<TaskData>& Tasks() { return GameData::playData.taskData; }

// Progress can run past the target, so this is not a test for equality.
bool Finished(const TaskData& t) { return t.progress >= t.target; }

// A saved target below 1 would divide by zero: such a task counts as done.
double Share(const TaskData& t) {
  if (t.target <= 0) return 1;
  // The cast keeps the fraction: 3 of 4 gives 0.75, where integer division would give 0.
  return static_cast<double>(t.progress) / t.target;
}

}  // namespace

void TaskManager::InitTask() {
  Storage& storage = Storage::instance();
  initTimeStamp = storage.GetTaskInitTime();
  const int64_t today = Util::Today();
  if (initTimeStamp == today) return;
  RandomDailyTask();
  storage.SavePlayerData();
  storage.SetTaskTimeStamp();
  initTimeStamp = today;
}

void TaskManager::RandomDailyTask() {
  std::vector<TaskData> list;
  for (int t = 0; t < kTaskTypeCount; ++t) {
    auto cfg = GameConfig::taskCfg.find(t);
    // Two values are needed, the target and then the reward; further ones are ignored.
    if (cfg == GameConfig::taskCfg.end() || cfg->second.size() < 2) {
      engine::Log::Error("TaskManager: no task settings for type " + std::to_string(t) +
                         "; that task is left out");
      continue;
    }
    TaskData task;
    task.type = static_cast<TaskType>(t);
    task.target = cfg->second[0];
    task.reward = cfg->second[1];
    list.push_back(task);
  }
  // Old progress and claim marks go with the old list. A type left out above makes the new list
  // shorter, so a type's value is not a dependable index into it.
  Tasks() = std::move(list);
}

void TaskManager::UpdateTaskProgress(TaskType type) {
  // Past midnight a count is today's, also in a round begun yesterday.
  DailyRenewal::IfDayTurned();
  // Looked up only after the renewal, which can replace the list and would leave an earlier
  // pointer dangling.
  TaskData* task = FindTaskByType(type);
  if (!task) return;
  // Stops at the largest value, since one more would overflow a signed integer.
  if (task->progress < INT32_MAX) ++task->progress;
  Storage::instance().SavePlayerData();
}

TaskData* TaskManager::FindTaskByType(TaskType type) {
  auto& list = Tasks();
  auto it = std::find_if(list.begin(), list.end(), [type](const TaskData& t) { return t.type == type; });
  return it == list.end() ? nullptr : &*it;
}

bool TaskManager::IsTaskFinish(TaskType type) {
  const TaskData* task = FindTaskByType(type);
  return task && Finished(*task);
}

// Does not test whether the task is finished; the caller has to, as TaskWindow::OnClickGet does.
bool TaskManager::GetTaskReward(TaskType type) {
  TaskData* task = FindTaskByType(type);
  if (!task || task->isReward) return false;
  task->isReward = true;
  Storage::instance().SavePlayerData();
  return true;
}

float TaskManager::GetTaskProgress(TaskType type) {
  const TaskData* task = FindTaskByType(type);
  if (!task) return 0;
  // 60 of 50 gives 1.2 and is cut to 1.
  return static_cast<float>(std::clamp(Share(*task), 0.0, 1.0));
}

std::string TaskManager::GetTaskContext(TaskType type) {
  const char* line = nullptr;
  switch (type) {
    case TaskType::OneMerge:
      line = "完成{0}次合成";
      break;
    case TaskType::UseProp:
      line = "使用{0}次道具";
      break;
    case TaskType::WatchVideo:
      line = "观看{0}次视频";
      break;
    case TaskType::Combo3:
      line = "使用{0}次三连击";
      break;
    case TaskType::OneDraw:
      line = "完成{0}次抽奖";
      break;
  }
  if (!line) return "";
  const TaskData* task = FindTaskByType(type);
  // A known kind that is missing from today's list still gets its line, with a target of 0.
  return GameConfig::ShowCount(line, task ? task->target : 0);
}

int TaskManager::GetRed() const {
  const auto& list = Tasks();
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [](const TaskData& t) { return !t.isReward && Finished(t); }));
}

void TaskManager::Sort() {
  auto& list = Tasks();
  // The sort is stable, so tasks with equal shares keep their order. 60 of 50 (1.2) comes before
  // 50 of 50 (1.0), and a claimed task is not moved behind the others.
  std::stable_sort(list.begin(), list.end(),
                   [](const TaskData& a, const TaskData& b) { return Share(a) > Share(b); });
}

}  // namespace bm
