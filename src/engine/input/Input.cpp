#include "engine/input/Input.h"

namespace engine {

Input& Input::Instance() {
  static Input i;
  return i;
}

void Input::HandleEvent(const SDL_Event&) {}
void Input::Update(const FrameTime&) {}

}  // namespace engine
