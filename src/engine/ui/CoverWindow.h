#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A picture centred on the screen that grows, keeping its aspect, until it
// covers the whole window, so a window of another shape than the design's
// shows the background (or a dimming) out to its edges instead of bars. It
// never shrinks below the size the view gives it.
class CoverWindow : public Component {
 public:
  void Start() override;
  void LateUpdate(float dt) override;

 private:
  Vec2 base_{0, 0};  // the view's size
};

}  // namespace engine
