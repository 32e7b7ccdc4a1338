#pragma once
#include "core/GameEnums.h"
#include "engine/core/Component.h"

namespace bm {

// --play MODE: once start-up has reached OnInit (the GameManager is on the
// start node), opens the game screen on a fresh round of the mode, puts the
// start splash and the menu away, then removes itself: a round without the menu, for tests and tools.
class PlayHook : public engine::Component {
 public:
  explicit PlayHook(GameModel mode) : mode_(mode) {}
  void Update(float dt) override;

 private:
  GameModel mode_;
};

}  // namespace bm
