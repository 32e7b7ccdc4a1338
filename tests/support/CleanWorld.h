#pragma once
#include <string>

namespace bm::test {

// Resets every static holder and singleton, seeds the random generator with 1,
// goes back to the system clock, has the desktop SDK log in at once as a guest, keeps stderr to warnings and errors, and points the data folder at a fresh
// per-process folder under the build tree (removed at exit). With `keepData` the
// folder and its saves stay, as a restarted program would find them.
void ResetWorld(bool keepData = false);

// The per-process scratch folder ResetWorld uses as the data folder.
std::string ScratchDir();
// A folder of its own under the test's scratch folder, made if missing.
std::string ScratchSubDir(const std::string& name);

}  // namespace bm::test
