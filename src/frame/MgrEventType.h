#pragma once

namespace bm {

// Events that reach every handler of their type, shown window or not.
enum class MgrEventType : int {
  RefreshGold = 1,
  AddGold = 2,
  AddGoldOnArea = 3,
};

}  // namespace bm
