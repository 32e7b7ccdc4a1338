#pragma once
#include "app/cli/CommandLine.h"

namespace bm {

// Picks what the command line asked for and runs it.
class Program {
 public:
  // The exit status: 0 done (also when SIGINT or SIGTERM ended the run), 1
  // failed (a data folder that cannot be one or that another copy of the game
  // runs on, among others), 2 an unknown mode or demo.
  static int Run(const CommandLine& cl);
};

}  // namespace bm
