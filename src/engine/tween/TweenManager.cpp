#include "engine/tween/TweenManager.h"

namespace engine {

TweenManager& TweenManager::Instance() {
  static TweenManager m;
  return m;
}

void TweenManager::Step(float, float) {}
void TweenManager::Clear() {}

}  // namespace engine
