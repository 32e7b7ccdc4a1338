#pragma once
#include "core/GameEnums.h"
#include "engine/core/Component.h"

namespace bm {

// --play MODE: once start-up has reached OnInit (the GameManager is on the
// start node) and the menu has logged in (its view arrives a few frames later, and
// it would otherwise show itself behind the round), opens the game screen on a
// fresh round of the mode, puts the start splash and the menu away, then
// removes itself: a round without the menu, for tests and tools. With a login
// check wanted it waits for the menu's login to pass it, and a refused login
// opens no round.
class DirectRoundStart : public engine::Component {
 public:
  explicit DirectRoundStart(GameModel mode) : mode_(mode) {}
  void Update(float dt) override;

 private:
  // Frames waited for the menu offline; a menu that never logs in does not hold the round back.
  static constexpr int kMenuWait = 120;

  GameModel mode_;
  int waited_ = 0;
  bool toldWaiting_ = false;
};

}  // namespace bm
