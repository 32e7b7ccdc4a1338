#pragma once
#include "app/CommandLine.h"

namespace bm {

// Picks what the command line asked for and runs it.
class Program {
 public:
  static int Run(const CommandLine& cl);
};

}  // namespace bm
