#pragma once
#include "engine/tween/Easing.h"

namespace engine {

enum class LoopType {
  Restart,  // every loop plays from the start again
  Yoyo,     // every other loop plays backwards
};

// Where one position on a tween's time line falls.
struct TweenSample {
  bool started = false;   // past the delay
  bool complete = false;  // at (or past) the end of the last loop
  int loop = 0;           // index of the loop the position is in
  double loopTime = 0;    // seconds into that loop, counted forwards (0..duration)
  float progress = 0;     // 0..1 through the loop, reversed on a yoyo's way back
  float value = 0;        // progress through the ease
};

// The time shape of a tween with no target: delay, one loop's length, loop count
// and mode, ease. A pure value: seeking it has no side effects, so tests and the
// tween runtime read the same numbers.
class TweenTimeline {
 public:
  // Positions this close to an end count as reached, so float frame steps that sum
  // to a duration finish the tween on that frame.
  static constexpr double kEpsilon = 1e-5;

  float delay = 0;
  float duration = 0;  // one loop
  int loops = 1;       // -1 endless; 0 counts as 1
  LoopType loopType = LoopType::Restart;
  Ease ease = Easing::kDefault;

  bool IsEndless() const { return loops < 0; }
  int LoopCount() const { return loops == 0 ? 1 : loops; }
  // Delay plus every loop; infinity when endless.
  double TotalDuration() const;
  // The state at `position` seconds after the tween began (delay included).
  TweenSample At(double position) const;
};

}  // namespace engine
