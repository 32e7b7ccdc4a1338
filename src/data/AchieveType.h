#pragma once

namespace bm {

// The achievement kinds; saved as the integer value.
enum class AchieveType : int { Score5000 = 0, WatchVideo = 1, Merge20 = 2, Combo5 = 3, GoldCost = 4 };

// Number of achievement kinds; values run from 0 to this less one.
inline constexpr int kAchieveTypeCount = 5;

}  // namespace bm
