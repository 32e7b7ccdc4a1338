#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/TaskType.h"

namespace bm {

// One of today's tasks.
class TaskData {
 public:
  TaskType type = TaskType::OneMerge;
  int target = 0;         // count needed
  int progress = 0;       // count so far today; goes on past the target
  int reward = 0;         // gold paid
  bool isReward = false;  // claimed today

  // Members "type", "target", "progress", "reward", "isReward".
  nlohmann::ordered_json ToJson() const;
  // Reads a saved task over this one; returns the error, "" when it read.
  // Counts outside 0..INT_MAX are kept within it, described in `mended`.
  std::string ReadJson(const nlohmann::json& j, const std::string& where,
                       std::vector<std::string>* mended = nullptr);

  bool operator==(const TaskData&) const = default;
};

}  // namespace bm
