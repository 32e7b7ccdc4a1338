// A process killed at the moment of the tutorial's gift, then started again on the
// same data folder: the gift is there exactly once, and the tutorial is not repeated.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "TutorialFixture.h"
#include "engine/core/Paths.h"

extern char** environ;

namespace bm {
namespace {

constexpr const char* kDirVariable = "BM_TUTORIAL_KILL_DIR";
constexpr const char* kChild = "TutorialKillTest.DISABLED_PlaysToTheGiftAndIsKilledThere";

class TutorialKillTest : public test::TutorialTest {
 protected:
  // Starts the game again on `dir`, as a new process on that data folder would.
  void RestartOn(const std::string& dir) {
    app_.reset();
    test::ResetWorld(true);  // `dir` may lie in the scratch folder
    StartApp([dir] { engine::Paths::SetDataDir(dir); });
  }
  // This test binary, running only the child test, with the data folder in the environment.
  static pid_t SpawnChild(const std::string& dir, const std::string& log) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = std::string("--gtest_filter=") + kChild;
    char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--gtest_also_run_disabled_tests"),
                    const_cast<char*>(filter.c_str()), nullptr};
    setenv(kDirVariable, dir.c_str(), 1);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, self.c_str(), &files, nullptr, argv, environ);
    unsetenv(kDirVariable);
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
  }
  // The child's wait status, or -1 when it has not ended within `seconds` (it is then killed).
  static int WaitFor(pid_t pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (waitpid(pid, &status, WNOHANG) == pid) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
};

// Run by the test below in a process of its own: plays the tutorial with the mouse and
// dies by SIGKILL right after the gift's store transaction.
TEST_F(TutorialKillTest, DISABLED_PlaysToTheGiftAndIsKilledThere) {
  const char* dir = std::getenv(kDirVariable);
  ASSERT_NE(dir, nullptr) << "run by AKillAtTheGiftKeepsItExactlyOnce";
  RestartOn(dir);
  GuideFinishWindow::afterGift = [] { raise(SIGKILL); };
  OpenTutorial();
  PlayScript();
  Frames(1.0f);
  ADD_FAILURE() << "the tutorial's gift never came";
}

TEST_F(TutorialKillTest, AKillAtTheGiftKeepsItExactlyOnce) {
  const int freshGold = Player().Gold();
  const std::string dir = test::ScratchDir() + "/killed";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string log = test::ScratchDir() + "/killed-child.log";
  const pid_t child = SpawnChild(dir, log);
  ASSERT_GT(child, 0);
  const int status = WaitFor(child, 120);
  // A killed child leaves its own scratch folder behind.
  std::filesystem::remove_all(std::string(BM_BINARY_DIR) + "/test-scratch/" + std::to_string(child));
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the child did not die at the gift (status " << status << "); see " << log;

  RestartOn(dir);
  EXPECT_EQ(Player().Gold(), freshGold + GuideFinishWindow::kGift) << "the gift survived the kill";
  EXPECT_FALSE(Storage::instance().IsGuide()) << "the tutorial, and so its gift, is not offered again";
  EXPECT_FALSE(StoreHasRound()) << "nothing of the tutorial round was saved";

  // Started once more, nothing is added.
  RestartOn(dir);
  EXPECT_EQ(Player().Gold(), freshGold + GuideFinishWindow::kGift);
}

}  // namespace
}  // namespace bm
