// Benchmarks that time or weigh a whole program run it as a fresh process.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

inline std::filesystem::path Self() { return std::filesystem::read_symlink("/proc/self/exe"); }

// The game next to the bench folder of the build.
inline std::filesystem::path Game() { return Self().parent_path().parent_path() / "blockmerge"; }

// Starts `args` (args[0] the program); its output goes to `out` (stderr to /dev/null).
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (!freopen(out.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

struct Exit {
  bool ok = false;    // exited with 0
  double peakMb = 0;  // the most it ever held in memory
};

// Waits for `pid`; with `block` false, returns at once (`*done` says whether it ended).
inline Exit Reap(pid_t pid, bool block = true, bool* done = nullptr) {
  int status = 0;
  rusage use{};
  const pid_t got = wait4(pid, &status, block ? 0 : WNOHANG, &use);
  if (done) *done = got == pid;
  if (got != pid) return {};
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, double(use.ru_maxrss) / 1024};
}

// What a running process holds in memory now, in MB; 0 once it is gone.
inline double ResidentMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

}  // namespace bench
