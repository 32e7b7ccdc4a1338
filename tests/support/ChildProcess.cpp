/*
 * Spawns the game with posix_spawn and follows it by polling, so waits for it to end or get ready
 * have a bound. `pid_` carries the state: positive while the child still has to be reaped, -1 once
 * WaitForExit has reaped it or when the spawn failed. `status_` means something only after that
 * reaping. Output goes to files rather than pipes, so a child that prints a lot never blocks on a
 * reader, and the text can be read during the run or after it.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/CleanWorld.h"

extern char** environ;

namespace bm::test {
namespace {

// A file that cannot be opened reads as an empty string, which callers cannot tell from an empty
// file.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Polls `done` every 20 ms for at most `seconds`.
template <class Done>
bool PollFor(double seconds, Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // `done` is asked before the deadline is looked at, so it gets at least one try even with 0
  // seconds. With 0.05 it is asked at about 0, 20, 40 and 60 ms, and only the last no returns
  // false.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::string& outputBase)
    : outPath_(outputBase + ".out"), errPath_(outputBase + ".err") {
  std::vector<std::string> argv = {BM_BLOCKMERGE_EXE};
  // A run is a function of its flags only when the clock is one of them.
  if (std::find(args.begin(), args.end(), "--clock") == args.end() &&
      std::find(args.begin(), args.end(), "--replay") == args.end())
    argv.insert(argv.end(), {"--clock", std::to_string(kTestClockMs)});
  argv.insert(argv.end(), args.begin(), args.end());
  // These point into the strings of `argv`, so `argv` must not change from here until the spawn.
  // The closing null is how posix_spawn finds the end of the list.
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The empty set unblocks every signal in the child; the same set then gets the two stop signals,
  // whose handling goes back to default. Both matter because a blocked or ignored signal stays so
  // across an exec.
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // posix_spawn returns an error number and may leave the pid unspecified, so -1 is put in to keep
  // the destructor and Signal from acting on it.
  if (posix_spawn(&pid_, pointers[0], &files, &attributes, pointers.data(), environ) != 0) pid_ = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
}

ChildProcess::~ChildProcess() {
  if (pid_ <= 0) return;
  // SIGKILL cannot be caught or ignored, so the unbounded waitpid after it comes back and leaves
  // no zombie.
  kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
}

bool ChildProcess::WaitForExit(double seconds) {
  if (pid_ <= 0) return true;
  return PollFor(seconds, [this] {
    // With WNOHANG waitpid gives 0 while the child runs. Once it is reaped the system may reuse
    // its number, so `pid_` is dropped at once and no later kill can hit a stranger.
    if (waitpid(pid_, &status_, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
  });
}

bool ChildProcess::WaitUntilItCatchesStopSignals(double seconds) {
  const std::string statusFile = "/proc/" + std::to_string(pid_) + "/status";
  // Signal n is bit n-1 of the SigCgt mask: SIGINT (2) and SIGTERM (15) make 0x4002, and both bits
  // must be set. A signal sent before the handlers are in place would end the child by default
  // action.
  const unsigned long long wanted = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
  return PollFor(seconds, [&] {
    std::istringstream lines(ReadAll(statusFile));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) & wanted) == wanted;
    return false;
  });
}

bool ChildProcess::WaitUntil(const std::function<bool()>& done, double seconds) {
  return PollFor(seconds, done);
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

std::string ChildProcess::Describe() const {
  if (pid_ > 0) return "still running";
  if (WIFEXITED(status_)) return "exit " + std::to_string(WEXITSTATUS(status_));
  if (WIFSIGNALED(status_)) return "killed by signal " + std::to_string(WTERMSIG(status_));
  return "wait status " + std::to_string(status_);
}

// A child that never started has status -1, whose low bits do not read as a normal exit, so it
// gives -1 too.
int ChildProcess::exitCode() const { return pid_ <= 0 && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

std::string ChildProcess::Output() const { return ReadAll(outPath_); }
std::string ChildProcess::Error() const { return ReadAll(errPath_); }

std::string TestClockFlag() { return "--clock " + std::to_string(kTestClockMs); }

int RunGame(const std::vector<std::string>& args, const std::string& outputBase, std::string* out,
            std::string* err, double seconds) {
  ChildProcess child(args, outputBase);
  if (!child.started()) return -1;
  // The output is read even after a timeout, so the caller sees how far the child got; the
  // destructor kills it on return.
  const bool ended = child.WaitForExit(seconds);
  if (out) *out = child.Output();
  if (err) *err = child.Error();
  return ended ? child.exitCode() : -1;
}

}  // namespace bm::test
