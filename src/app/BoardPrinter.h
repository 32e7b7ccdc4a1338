#pragma once
#include <ostream>

#include "app/CommandLine.h"

namespace bm {

// --print-board MODE: loads the configuration, sets up a fresh round of MODE
// and prints its board picture and a summary line.
class BoardPrinter {
 public:
  // 0 on success, 1 when the configuration does not load, 2 for an unknown mode.
  static int Run(const CommandLine& cl, std::ostream& out, std::ostream& err);
};

}  // namespace bm
