#pragma once

// Enumerations that the configuration tables refer to by integer value.
namespace bm {

// Kinds of reward and stock; a reward pair is [ItemType, amount].
enum class ItemType : int { Time = 0, Cut = 1, Boom = 2, Gold = 3, SpinNum = 4 };

// Daily task kinds; the configuration has one "task" entry per kind.
enum class TaskType : int { OneMerge = 0, UseProp = 1, WatchVideo = 2, Combo3 = 3, OneDraw = 4 };
constexpr int kTaskTypeCount = 5;

// Achievement kinds; the configuration has one "Achieve" entry per kind.
enum class AchieveType : int { Score5000 = 0, WatchVideo = 1, Merge20 = 2, Combo5 = 3, GoldCost = 4 };
constexpr int kAchieveTypeCount = 5;

}  // namespace bm
