#pragma once
#include <cstdint>
#include <string>

namespace bm::test {

// The clock and time zone a test starts on unless it sets its own: noon of a
// Wednesday in a zone eight hours east of UTC that keeps no summer time, so
// no result depends on the time of day or the machine's zone. The zone is put
// in TZ once, as a test binary starts (children inherit it); a test that sets
// another puts it back.
constexpr int64_t kTestClockMs = 1718164800000;  // 2024-06-12 12:00 local
constexpr const char* kTestTimeZone = "CST-8";
// Sets the manual clock to kTestClockMs.
void UseTestClock();

// Resets every static holder and singleton, seeds the random generator with 1,
// sets the test clock (UseTestClock; the zone stays as the test set it), has
// the desktop SDK log in at once as a guest, keeps stderr to warnings and
// errors, and points the data folder at a fresh per-process folder under the
// build tree (removed at exit). With `keepData` the folder and its saves stay,
// as a restarted program would find them.
void ResetWorld(bool keepData = false);

// The per-process scratch folder ResetWorld uses as the data folder.
std::string ScratchDir();
// A folder of its own under the test's scratch folder, made if missing.
std::string ScratchSubDir(const std::string& name);

}  // namespace bm::test
