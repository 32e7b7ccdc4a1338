#include "engine/tween/TweenTimeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

double TweenTimeline::TotalDuration() const {
  if (IsEndless()) return std::numeric_limits<double>::infinity();
  return double(delay) + double(std::max(duration, 0.0f)) * LoopCount();
}

TweenSample TweenTimeline::At(double position) const {
  TweenSample s;
  const int n = LoopCount();
  if (position < double(delay) - kEpsilon) {
    s.value = Easing::Evaluate(ease, 0);
    return s;
  }
  s.started = true;
  const double local = std::max(0.0, position - double(delay));
  const double d = std::max(duration, 0.0f);
  if (d <= 0) {
    // An instant tween: every loop happens at once (an endless one stays in its first).
    s.complete = n > 0;
    s.loop = n > 0 ? n - 1 : 0;
    s.loopTime = 0;
    s.progress = 1;
  } else if (n > 0 && local >= d * n - kEpsilon) {
    s.complete = true;
    s.loop = n - 1;
    s.loopTime = d;
    s.progress = 1;
  } else {
    double loops = std::floor(local / d);
    double inLoop = local - loops * d;
    // A position a hair before a loop boundary belongs to the next loop.
    if (inLoop >= d - kEpsilon) {
      loops += 1;
      inLoop = 0;
    }
    s.loop = static_cast<int>(std::min(loops, double(std::numeric_limits<int>::max() - 1)));
    s.loopTime = std::clamp(inLoop, 0.0, d);
    s.progress = static_cast<float>(s.loopTime / d);
  }
  if (loopType == LoopType::Yoyo && s.loop % 2 == 1) s.progress = 1 - s.progress;
  s.value = Easing::Evaluate(ease, s.progress);
  return s;
}

}  // namespace engine
