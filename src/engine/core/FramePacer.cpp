#include "engine/core/FramePacer.h"

#include <thread>

namespace engine {

void FramePacer::SetRate(int framesPerSecond) {
  auto period = framesPerSecond > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                          1.0 / framesPerSecond))
                                    : Clock::duration{};
  if (period != period_) started_ = false;
  period_ = period;
}

FramePacer::Clock::time_point FramePacer::EndFrame(bool presented) {
  Clock::time_point now = Clock::now();
  if (period_ <= Clock::duration{}) return now;
  if (!started_) {
    started_ = true;
    next_ = now;
  }
  next_ += period_;
  // A present that waited for the refresh took most of the frame: the
  // display paces the loop. One that came back at once (no real vsync, an
  // unseen window) is paced here like a frame that drew nothing.
  bool displayPaced = vsync_ && presented && now + period_ / 4 >= next_;
  if (displayPaced || now >= next_) {
    // Late frames do not pile up a debt of frames to rush through later.
    if (now > next_ + period_) next_ = now;
    return now;
  }
  std::this_thread::sleep_until(next_);
  Clock::time_point woke = Clock::now();
  slept_ += std::chrono::duration<double>(woke - now).count();
  return woke;
}

}  // namespace engine
