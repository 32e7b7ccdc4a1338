#pragma once
#include <algorithm>
#include <vector>

#include "core/GameData.h"
#include "core/_block.h"
#include "data/GameConfig.h"

// What the LogicMgr*.cpp files and the board rules share; not for other callers.
namespace bm::logic {

// A round's giftLine while no gift is due.
constexpr int kNoGift = 2147483647;
constexpr int kStar = _block::kStarNum;
constexpr int kGoalNum = 20;

inline bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

inline bool IsStar(const BlockRef& b) { return b && b->num == kStar; }

// The first 20 in scan order (rows from 0, columns from 0), or null.
inline BlockRef FirstBlock20() {
  for (int r = 0; r < GameConfig::row; ++r)
    for (int c = 0; c < GameConfig::colunm; ++c)
      if (BlockRef b = GameData::GetBlock(r, c); b && b->num == kGoalNum) return b;
  return nullptr;
}

}  // namespace bm::logic
