#include "engine/core/FramePacer.h"

namespace engine {

void FramePacer::SetRate(int framesPerSecond) {
  auto period =
      framesPerSecond > 0
          ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))
          : Clock::duration{};
  if (period != period_) started_ = false;
  period_ = period;
}

FramePacer::Clock::time_point FramePacer::EndFrame(bool presented) {
  Clock::time_point end = now();
  if (period_ <= Clock::duration{}) return end;
  if (!started_) {
    // The first frame sets the beat.
    started_ = true;
    next_ = lastEnd_ = end;
    return end;
  }
  next_ += period_;
  // A present that waited for the refresh made the frame last most of a
  // period: the display paces the loop. One that came back at once (no real
  // vsync, a hidden window) is paced here like a frame that drew nothing.
  bool displayPaced = vsync_ && presented && end - lastEnd_ >= period_ * 3 / 4;
  if (displayPaced || end >= next_) {
    // Late frames leave no debt of frames to rush through later.
    if (displayPaced || end > next_ + period_) next_ = end;
    lastEnd_ = end;
    return end;
  }
  sleepUntil(next_);
  Clock::time_point woke = now();
  slept_ += std::chrono::duration<double>(woke - end).count();
  lastEnd_ = woke;
  return woke;
}

bool FramePacer::FrameDue(Clock::time_point now) {
  if (period_ <= Clock::duration{}) return true;
  if (!started_) {
    started_ = true;
    next_ = now + period_;
    return true;
  }
  // A refresh a little early (the display's jitter) still counts, so a
  // display at the rate runs every call.
  if (now + period_ / 4 < next_) return false;
  // Late calls leave no debt of frames to rush through later.
  next_ = (now > next_ + period_ ? now : next_) + period_;
  return true;
}

}  // namespace engine
