#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "core/_block.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace bm {

// --autoplay: plays the whole game as a finger would. Each frame it reads the
// shown windows and the board, then presses, drags and releases by SDL mouse
// events handed to the engine's input (App::feedEvents), never by calling the
// game. Its own choices draw on a generator of their own, so the game's
// random numbers are the same whether the bot or a replay of it plays.
class AutoPlayer : public engine::Component {
 public:
  struct Counts {
    int rounds = 0;   // result windows seen
    int drags = 0;    // drags on the board
    int taps = 0;     // buttons pressed
    int relives = 0;  // relives taken (star or gold)
    int props = 0;    // prop and star buttons pressed
    int stuck = 0;    // times nothing could be done for a while
  };

  AutoPlayer(int rounds, uint64_t seed) : rounds_(rounds), choice_(seed) {}
  void Update(float dt) override;

  // The events of the coming frame, in order (for App::feedEvents).
  void TakeFrameEvents(std::vector<SDL_Event>& out);
  // Every round asked for has reached its result and the menu is back.
  bool done() const { return done_; }
  const Counts& counts() const { return counts_; }

 private:
  // Frames the bot looks before each action; keeps a window demo watchable and
  // gives the board's animations room without reading their state.
  static constexpr int kLook = 20;
  // Frames of doing nothing useful after which it says so and tries the Back key.
  static constexpr int kStuckFrames = 1200;

  // Drags without a merge between two presses of a prop button.
  static constexpr int kPropEvery = 4;

  int rounds_;
  int dryDrags_ = 0;
  std::mt19937_64 choice_;
  std::deque<std::vector<SDL_Event>> frames_;  // scripted events, one entry a frame
  int look_ = kLook;
  int idle_ = 0;
  bool resultCounted_ = false;
  bool relivedThisRound_ = false;
  bool done_ = false;
  Counts counts_;

  bool Act();
  bool ActOnBoard();
  // Does the tutorial's drag when its finger shows one.
  bool FollowGuide();
  void DragCells(const BlockRef& pressed, const std::vector<std::array<int, 2>>& path);
  // Taps the node at `path` under the view of the shown window; false when it is not there.
  bool TapIn(int windowType, const char* path);
  void Tap(const engine::Vec3& design);
  void Drag(const engine::Vec3& from, const std::vector<engine::Vec3>& stops);
  void Back();
  SDL_Event Mouse(Uint32 type, const engine::Vec3& design) const;
};

}  // namespace bm
