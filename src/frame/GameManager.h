#pragma once
#include "engine/core/Component.h"

namespace bm {

// Added to the start node as the last step of start-up; from then on it drives
// the windows and timers every frame and opens the main menu.
class GameManager : public engine::Component {
 public:
  void Start() override;
  void Update(float dt) override;
  void LateUpdate(float dt) override;
};

}  // namespace bm
