#include <cstdlib>
#include <ctime>

#include "support/CleanWorld.h"

namespace {
// Every test binary renders offscreen and plays into the dummy audio driver,
// however it is started (ctest, by hand, a debugger); a caller's choice wins.
// The clock and zone are the tests' own, whatever the machine says: a test that
// needs another sets it.
struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TZ", bm::test::kTestTimeZone, 1);
    tzset();
    bm::test::UseTestClock();
  }
} testEnvironment;
}  // namespace
