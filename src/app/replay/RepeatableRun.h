#pragma once
#include <chrono>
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
  // Plays on the started game; the exit code. In a browser the frames go on
  // after it returns, on the page's animation frames, and the end is said there.
  int Run(engine::App& app, engine::Node* start, const CommandLine& cl, std::ostream& out, std::ostream& err);

  // Called after every frame of a run with the bot (null without one) and the
  // frames stepped so far; a soak test checks the game from here.
  static inline std::function<void(const AutoPlayer* bot, long frames)> afterFrame;

 private:
  std::optional<ScratchFolder> scratch_;
  std::optional<InputRecord> replay_;
  InputRecord record_;
  bool reportSaves_ = false;

  // The run's pieces: set up on the started game, one frame (false once the
  // run is over; `draw` false skips its drawing), and the end said and checked.
  void Begin(engine::App& app, engine::Node* start, const CommandLine& cl);
  bool StepFrame(engine::App& app, bool draw);
  int End(engine::App& app, const CommandLine& cl, std::ostream& out, std::ostream& err);
  AutoPlayer* bot_ = nullptr;
  size_t nextEvent_ = 0;
  int rate_ = 1;
  double speed_ = 1.0;
  std::chrono::steady_clock::time_point began_;
  long frames_ = 0;
  long limit_ = -1;
};

}  // namespace bm
