/*
 * Answers the time from one of two sources picked by a file-wide flag: the system clock, or a
 * millisecond counter that SetNowMs starts. The advance calls move that counter and do nothing
 * while the system clock is in use.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {
namespace {
bool manual = false;
double manualMs = 0;  // double so that many small frame steps do not lose time
}  // namespace

int64_t Clock::NowMs() {
  if (manual) return static_cast<int64_t>(std::floor(manualMs));
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::SetNowMs(int64_t ms) {
  manual = true;
  manualMs = static_cast<double>(ms);
}

void Clock::AdvanceMs(int64_t ms) {
  if (manual) manualMs += static_cast<double>(ms);
}

void Clock::AdvanceSeconds(double s) {
  if (manual) manualMs += s * 1000.0;
}

bool Clock::IsManual() { return manual; }
void Clock::UseSystemClock() { manual = false; }

}  // namespace engine
