#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace bm::test {

// The built game started as a child process with its output in files, so a
// test can wait for it with a bound, signal it and read what it said. SIGINT
// and SIGTERM start at their default, whatever the test runner left them at.
// A child still running when this goes is killed.
class ChildProcess {
 public:
  // Starts BM_BLOCKMERGE_EXE with `args`; its output goes to `outputBase` + ".out" and ".err".
  // The game starts on the tests' clock (--clock kTestClockMs, in the zone TZ
  // holds) unless `args` give a --clock or a --replay, which brings its own.
  ChildProcess(const std::vector<std::string>& args, const std::string& outputBase);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits at most `seconds` for the child to end; true when it did (status() then holds its wait status).
  bool WaitForExit(double seconds);
  // Waits at most `seconds` until the child catches both SIGINT and SIGTERM.
  bool WaitUntilItCatchesStopSignals(double seconds);
  // Waits at most `seconds` until `done` says yes, asking every 20 ms.
  static bool WaitUntil(const std::function<bool()>& done, double seconds);
  void Signal(int signal);
  int status() const { return status_; }
  // "exit N" or "killed by signal N", for failure messages.
  std::string Describe() const;
  // The exit code when the child ended by itself with one, else -1.
  int exitCode() const;

  std::string Output() const;
  std::string Error() const;

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string outPath_, errPath_;
};

// "--clock kTestClockMs", for a game started through a shell: the clock ChildProcess gives every run.
std::string TestClockFlag();

// Starts the game with `args`, waits at most `seconds` for it to end (killing
// it after that) and returns its exit code (-1 when it did not end by itself).
int RunGame(const std::vector<std::string>& args, const std::string& outputBase, std::string* out = nullptr,
            std::string* err = nullptr, double seconds = 60);

}  // namespace bm::test
