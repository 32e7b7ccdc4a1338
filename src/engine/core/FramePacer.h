#pragma once
#include <chrono>
#include <functional>
#include <thread>

namespace engine {

// Holds the real-time loop to its frame rate. A present that waits for the
// display's refresh (vsync) already paces the loop; otherwise, and on frames
// with nothing to draw, the loop sleeps out the rest of the frame instead of
// spinning.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Frames per second; 0 or less runs unpaced.
  void SetRate(int framesPerSecond);
  // Whether presents wait for the display's refresh.
  void SetVsync(bool vsync) { vsync_ = vsync; }
  bool vsync() const { return vsync_; }

  // Call once the frame is done; `presented` tells whether it showed a new
  // picture. Sleeps until the next frame is due and returns the time of the
  // frame's end.
  Clock::time_point EndFrame(bool presented);

  // For a loop the display calls on each refresh (a browser's animation
  // frames), which cannot sleep: whether a frame is due at `now`. A display
  // faster than the rate has some calls skipped; a slower one runs them all.
  bool FrameDue(Clock::time_point now);

  // Seconds slept so far.
  double sleptSeconds() const { return slept_; }

  // The clock and the sleep; tests put a hand-driven clock here.
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
  std::function<void(Clock::time_point)> sleepUntil = [](Clock::time_point t) {
    std::this_thread::sleep_until(t);
  };

 private:
  Clock::duration period_{};
  Clock::time_point next_{};
  bool started_ = false;
  bool vsync_ = false;
  Clock::time_point lastEnd_{};
  double slept_ = 0;
};

}  // namespace engine
