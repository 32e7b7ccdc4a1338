#pragma once
#include <cstdint>

namespace engine {

// "Now" for the whole program. Real time by default; tests and the headless
// runner set it by hand, and then every App::Step advances it by the frame time.
class Clock {
 public:
  // Milliseconds since 1970 (UTC).
  static int64_t NowMs();
  static int64_t NowSeconds() { return NowMs() / 1000; }

  // Switches to a manual clock that reads `ms` until set or advanced again.
  static void SetNowMs(int64_t ms);
  static void AdvanceMs(int64_t ms);
  static void AdvanceSeconds(double s);
  static bool IsManual();
  // Back to the system clock.
  static void UseSystemClock();
};

}  // namespace engine
