#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GameData.h"
#include "data/GameConfig.h"
#include "engine/core/Node.h"
#include "engine/store/KeyValueStore.h"

namespace bm::test {

// The player record as the store holds it now.
inline _playData StoredPlayer() {
  _playData p;
  std::string error;
  EXPECT_TRUE(_playData::FromJsonText(engine::KeyValueStore::Default().GetString("playerData"),
                                      GameConfig::achieveCfg, p, error, nullptr))
      << error;
  return p;
}

// How much of a prize's item type the record holds.
inline int Owned(const _playData& p, int type) {
  if (type == static_cast<int>(ItemType::Gold)) return p.Gold();
  if (type == static_cast<int>(ItemType::SpinNum)) return p.spinNum;
  return p.prop.at(static_cast<size_t>(type)).num;
}

// Only slot `slot` of a wheel keeps a weight, so the draw must land there.
inline void Aim(nlohmann::ordered_json& wheel, int slot) {
  for (auto& w : wheel["chance"]) w = 0;
  wheel["chance"][static_cast<size_t>(slot)] = 1;
}

// Today's progress of a task kind; -1 when the list lacks it.
inline int TaskProgress(TaskType type) {
  for (const TaskData& t : GameData::playData.taskData)
    if (t.type == type) return t.progress;
  return -1;
}

// Degrees clockwise from the top of the wheel's centre to the slot: 0 is under the pointer.
inline float FromTop(engine::Node* slot, engine::Node* wheel) {
  const engine::Vec3 d = slot->position() - wheel->position();
  return std::atan2(d.x, d.y) * 180.0f / static_cast<float>(M_PI);
}

}  // namespace bm::test
