#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"
#include "app/start/Program.h"
#include "app/start/StopSignal.h"

int main(int argc, char** argv) {
  // First of all: from here on a signal ends the run cleanly instead of killing it.
  bm::StopSignal::Install();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  bm::CommandLine cl = bm::CommandLine::Parse(args, error);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), bm::CommandLine::Usage().c_str());
    return 2;
  }
  if (cl.help) {
    std::printf("%s", bm::CommandLine::Usage().c_str());
    return 0;
  }
  return bm::Program::Run(cl);
}
