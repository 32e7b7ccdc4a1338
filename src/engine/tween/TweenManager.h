#pragma once

namespace engine {

// Steps every running tween once per frame.
class TweenManager {
 public:
  static TweenManager& Instance();
  void Step(float dt, float unscaledDt);
  // Kills every tween without completing it.
  void Clear();
};

}  // namespace engine
