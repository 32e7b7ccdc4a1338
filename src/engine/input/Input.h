#pragma once
#include <SDL.h>

#include "engine/core/App.h"

namespace engine {

// Pointer input on nodes from SDL mouse and touch events.
class Input {
 public:
  static Input& Instance();
  // Called by the App for every SDL event of the frame.
  void HandleEvent(const SDL_Event& e);
  // Called by the App once per frame after the events.
  void Update(const FrameTime& ft);
};

}  // namespace engine
