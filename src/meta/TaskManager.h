#pragma once

#include "frame/Singleton.h"

namespace bm {

// Keeps the player's daily tasks.
class TaskManager : public Singleton<TaskManager> {
 public:
  // Called whenever the player record is loaded. Today's tasks are dealt by
  // the task board, which is not in the game yet; until then a loaded record
  // keeps the task list it was saved with.
  void InitTask() {}
};

}  // namespace bm
