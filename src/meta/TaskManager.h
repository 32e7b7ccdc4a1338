#pragma once

#include "data/TaskType.h"
#include "frame/Singleton.h"

namespace bm {

// Keeps the player's daily tasks.
class TaskManager : public Singleton<TaskManager> {
 public:
  // Called whenever the player record is loaded. Today's tasks are dealt by
  // the task board, which is not in the game yet; until then a loaded record
  // keeps the task list it was saved with.
  void InitTask() {}
  // One more towards today's task of that kind (a merge, a combo of 3, ...);
  // counted and saved here once the task board exists.
  void UpdateTaskProgress(TaskType /*type*/) {}
  // A reward video was watched to the end.
  void UpdateWatchVideo() { UpdateTaskProgress(TaskType::WatchVideo); }
  // A finished task waits to be claimed; none can until the task board exists.
  bool IsRed() const { return false; }
};

}  // namespace bm
