#include <cstdlib>

namespace {
// Every test binary renders offscreen and plays into the dummy audio driver,
// however it is started (ctest, by hand, a debugger); a caller's choice wins.
struct TestEnvironment {
  TestEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
} testEnvironment;
}  // namespace
