#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "app/cli/CommandLine.h"
#include "app/replay/InputRecord.h"
#include "app/tools/ScratchFolder.h"

namespace engine {
class App;
class Node;
}  // namespace engine

namespace bm {

class AutoPlayer;

// --autoplay, --record FILE and --replay FILE: a run whose every frame steps
// exactly 1 / targetFrameRate of game time on a clock and a generator set at
// the start, so the same input at the same frames ends the same way.
class RepeatableRun {
 public:
  static bool Wanted(const CommandLine& cl) {
    return cl.autoplay || !cl.record.empty() || !cl.replay.empty();
  }

  // Before anything opens a store: reads a replay (a bad one is refused, exit
  // code in `code`), picks the data folder, seeds the generator and the clock.
  // False when the run must end with `code`.
  bool Prepare(const CommandLine& cl, std::ostream& err, int& code);
  // Plays on the started game; the exit code.
  int Run(engine::App& app, engine::Node* start, const CommandLine& cl, std::ostream& out, std::ostream& err);

  // Called after every frame of a run with the bot (null without one) and the
  // frames stepped so far; a soak test checks the game from here.
  static inline std::function<void(const AutoPlayer* bot, long frames)> afterFrame;

 private:
  std::optional<ScratchFolder> scratch_;
  std::optional<InputRecord> replay_;
  InputRecord record_;
  bool reportSaves_ = false;
};

}  // namespace bm
