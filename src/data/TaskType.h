#pragma once

namespace bm {

// The daily task kinds; saved as the integer value.
enum class TaskType : int { OneMerge = 0, UseProp = 1, WatchVideo = 2, Combo3 = 3, OneDraw = 4 };

// Number of task kinds; values run from 0 to this less one.
inline constexpr int kTaskTypeCount = 5;

}  // namespace bm
