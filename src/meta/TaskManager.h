#pragma once
#include <cstdint>
#include <string>

#include "data/TaskData.h"
#include "data/TaskType.h"
#include "frame/Singleton.h"

namespace bm {

// Keeps the player's daily tasks (the player record's taskData): one task of
// every kind, dealt once per local day, each claimed once.
class TaskManager : public Singleton<TaskManager> {
 public:
  // The day (Util::Today) the task list was last dealt.
  int64_t initTimeStamp = 0;

  // Called when the player record is loaded and when the day renews (DailyRenewal):
  // on a new day deals a fresh list and saves the record before the day is stamped,
  // so yesterday's list never survives a quit in between.
  void InitTask();
  // Replaces the list by one task per kind, in the order of their values, from the configuration.
  void RandomDailyTask();
  // One more towards today's task of that kind (a day that turned meanwhile renews the
  // list first); saves the record. A kind not in the list is ignored.
  void UpdateTaskProgress(TaskType type);
  // A reward video was watched to the end.
  void UpdateWatchVideo() { UpdateTaskProgress(TaskType::WatchVideo); }

  // Today's task of that kind, or null.
  TaskData* FindTaskByType(TaskType type);
  bool IsTaskFinish(TaskType type);
  // Marks a task claimed and saves; false (nothing changed) when it is missing or claimed already.
  bool GetTaskReward(TaskType type);
  // progress / target within 0..1.
  float GetTaskProgress(TaskType type);
  // The task's line with its target, e.g. "完成50次合成"; "" for a kind the game does not have.
  std::string GetTaskContext(TaskType type);
  // Finished tasks not yet claimed.
  int GetRed() const;
  bool IsRed() const { return GetRed() > 0; }
  // Closest to done first (progress / target, not clamped).
  void Sort();
};

}  // namespace bm
