#pragma once
#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/CommandLine.h"
#include "core/GameEnums.h"
#include "core/_block.h"

namespace engine {
class App;
class Node;
}  // namespace engine

namespace bm {

class Window;

// Plays rounds without a player: random legal drags through the board
// engine's drag calls, with the block views falling on real tweens and the
// clock stepped frame by frame. It stands in for the game screen where the
// board engine leans on it: it adds the score, takes further 20s off, raises
// a line when the line clock runs out or no merge is left, and starts a new
// round when a line meets a full top row. Used by tests and by
// --headless --simulate MOVES.
class RoundSimulator {
 public:
  struct Totals {
    int moves = 0;
    int merges = 0;   // merge events, star pairs included
    int lines = 0;    // lines raised after the first fill of a round
    int rounds = 0;   // rounds started
    int highest = 0;  // the highest number seen on a board, stars aside
  };

  // Plays on `app` with the block views under `board`; every frame lasts
  // frameStep seconds. The configuration must be loaded.
  RoundSimulator(engine::App& app, engine::Node* board, float frameStep = 1.0f / 120);
  ~RoundSimulator();
  RoundSimulator(const RoundSimulator&) = delete;
  RoundSimulator& operator=(const RoundSimulator&) = delete;

  // Opens a round of `mode` as the game screen does: resumes the saved round
  // if there is one, else sets up a new one and counts it; builds the views.
  void StartRound(GameModel mode);
  // One random legal drag, then frames until the board is at rest, then the
  // lines that are due. False when the board did not come to rest (error()).
  bool PlayMove();
  // Frames until the board is at rest; false after maxSeconds without.
  bool Settle(float maxSeconds = 30);
  // One frame: the line clock, the engine's step, the timer pass.
  void Frame();
  // Raises the lines that are due, as the game screen would; a line that
  // meets a full top row ends the round and starts the next.
  void RaiseDueLines();

  // Runs after every settled move (tests check the board there).
  std::function<void()> onSettled;
  // Seconds the player looks at the board before each drag, drawn between
  // these two; the line clock runs meanwhile.
  std::array<float, 2> thinkSeconds = {0.3f, 1.2f};

  const Totals& totals() const { return totals_; }
  const std::string& error() const { return error_; }

  // Nothing pressed, busy, pending, flying off or waiting: the board is at rest.
  bool AtRest() const;
  // Saves the live round, drops every live record and singleton, loads the
  // saved round back and compares. False with the reason in `why`. The world
  // is left holding the loaded round; the simulator cannot play on after it.
  static bool SavedRoundReloadsEqual(std::string& why);

  // --headless --simulate MOVES [--seed N] [--play MODE]. A saved unfinished
  // round in the data folder is resumed, or with --play replaced by a new
  // round of MODE; a first "round:" line says which. SIGINT or SIGTERM ends
  // the moves early; the rest goes on as after the last move. 0 when the moves
  // were played and the saved round reloads equal, 1 when not, 2 for a bad
  // mode.
  static int Run(const CommandLine& cl, std::ostream& out, std::ostream& err);

 private:
  engine::App& app_;
  engine::Node* board_;
  float frameStep_;
  GameModel mode_ = GameModel::Normal_5;
  std::unique_ptr<Window> screen_;
  Totals totals_;
  bool lineForced_ = false;  // a settled move left no merge
  bool recycling_ = false;   // a further 20 is flying off
  int recycleTimer_ = 0;     // the end of its flight
  std::string error_;

  void ListenToBoard();
  // Presses one of the blocks, drags it in up to three stretches, lets go.
  bool Drag(const std::vector<BlockRef>& blocks);
  void BuildViews();
  // The new line routine of the game screen, without its waits.
  void RaiseLine();
  void EndRound();
  bool LineDue() const;
  void NoteHighest();
};

}  // namespace bm
