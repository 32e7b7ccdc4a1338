#pragma once
#include <ostream>

#include "app/cli/CommandLine.h"

namespace bm {

// --print-board MODE [--lines K]: loads the configuration, sets up a fresh
// round of MODE, raises K timed lines (with their star, gift and gold), and
// prints the board picture, the linked pairs, the star, gold and gift cells
// ("r,c", bottom row 0) and a summary line. The lines stop early, with a note
// on the error stream, when the top row fills. The round is set up in a
// scratch store: no saved entry of the player is read or written.
class BoardPrinter {
 public:
  // 0 on success, 1 when the configuration does not load, 2 for an unknown mode.
  static int Run(const CommandLine& cl, std::ostream& out, std::ostream& err);
};

}  // namespace bm
