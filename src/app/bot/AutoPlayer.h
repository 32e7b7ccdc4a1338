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

class Block;

// --autoplay: plays the whole game as a finger would. Each frame it reads the
// shown windows and the board, then presses, drags and releases by SDL mouse
// events handed to the engine's input (App::feedEvents), never by calling the
// game. Its own choices draw on a generator of their own, so the game's
// random numbers are the same whether the bot or a replay of it plays.
class AutoPlayer : public engine::Component {
 public:
  struct Counts {
    int rounds = 0;        // result windows seen
    int drags = 0;         // drags on the board
    int taps = 0;          // buttons pressed
    int relives = 0;       // relives taken (star, gold or video)
    int props = 0;         // prop and star buttons pressed
    int stuck = 0;         // times nothing could be done for a while
    int scissors = 0;      // scissors used
    int bombs = 0;         // bombs that went off on the block tapped
    int videos = 0;        // reward videos watched to the end
    int videoRelives = 0;  // relives paid by a video (among relives)
    int refused = 0;       // prop and star presses the game answered with a refusal message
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
  // Looks the bot gives a reward to land before it closes the window that granted it.
  static constexpr int kRewardLooks = 8;

  // What the reward video the bot waits on pays for.
  enum class VideoFor { Nothing, Shortage, Relive };
  // What a floating message looked like before a press, to tell whether the press got one.
  struct FloatLook {
    bool shown = false;
    float rise = 0;
  };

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
  // Props and videos: what the bot waits on, and once-a-round choices.
  VideoFor videoFor_ = VideoFor::Nothing;
  bool sawVideo_ = false;
  bool wantShortageVideo_ = false;
  bool shortageVideoThisRound_ = false;
  int rewardLooks_ = 0;
  bool judgePress_ = false;
  bool judgeBomb_ = false;
  FloatLook beforePress_;

  bool Act();
  bool ActOnBoard();
  // While a reward video plays the bot waits it out; counts it once it has gone.
  bool WaitForVideo();
  bool ActOnShortage();
  bool ActOnRelive();
  // The bomb when the board stands high; with `noMerge` also the scissors when a
  // link holds a merge back, and now and then the star or the clock. True when one was pressed.
  bool UseProps(bool noMerge);
  // Presses the prop button of ItemType `type` if the screen shows it can be used, or
  // (once a round) one out of stock with gold short, for the video the shortage offers.
  bool TryProp(int type);
  void PressButton(engine::Node* button);
  // The block the aimed bomb should hit; null when the board is empty.
  Block* BombTarget() const;
  // What the game made of the last press: a refusal message, or the aimed bomb gone off.
  void JudgePress();
  static FloatLook LookAtFloat();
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
