#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/Node.h"

namespace engine {

// A view member that puts a skeleton on a node:
// "skeleton": "name" or {"name", "animation" (played on start), "loop", "timeScale"}.
// A bad value is logged with the node's path; a skeleton that cannot be read is
// still added (it logs its own error and plays nothing), so code that finds it goes on.
void ReadSkeletonJson(Node& node, const nlohmann::ordered_json& json);

}  // namespace engine
