// Offscreen, a present swaps nothing: unless the renderer flushes each frame,
// the driver queues every frame's commands and autoplay's memory climbs by
// hundreds of megabytes a minute. A short run and a five times longer one must
// peak alike once the game has loaded.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "support/ChildProcess.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

// Highest peak of any child this process has waited for, in MB.
double ChildrenPeakMb() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_maxrss) / 1024;  // kB on Linux
}

TEST(OffscreenMemory, AutoplayPeaksOnceItHasLoadedHoweverLongItPlays) {
  // Flushed, the peak climbs about 10 MB from 300 to 1,500 frames in a
  // 360 x 800 window; unflushed about 140 MB.
  constexpr double kClimbMb = 50;
  const auto run = [](int frames, std::string* err) {
    const std::string dir = test::ScratchSubDir("memory" + std::to_string(frames));
    std::string out;
    return test::RunGame(
        {"--autoplay", "--offscreen", "--width", "360", "--height", "800", "--speed", "100", "--rounds", "50",
         "--seed", "3", "--frames", std::to_string(frames), "--data-dir", dir + "/data"},
        dir + "/run", &out, err, 300);
  };
  std::string err;
  ASSERT_EQ(run(300, &err), 0) << err;
  // Only the GL path queues frames; a run that fell back to software guards nothing.
  ASSERT_NE(err.find("renderer: opengl"), std::string::npos) << err;
  const double loaded = ChildrenPeakMb();
  ASSERT_EQ(run(1500, &err), 0) << err;
  const double longer = ChildrenPeakMb();
  EXPECT_LT(longer - loaded, kClimbMb)
      << "peak after 300 frames " << loaded << " MB, after 1500 frames " << longer << " MB";
}

}  // namespace
}  // namespace bm
