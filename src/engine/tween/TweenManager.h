#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace detail {
struct TweenState;
}

// Steps every running tween once per frame (the App calls Step after the late
// updates). Game code uses Tween and Sequence; this is their runtime.
class TweenManager {
 public:
  static TweenManager& Instance();

  // A tween made during a frame starts counting with the next frame, so its
  // time begins where it was made; one made between frames counts this frame.
  void Step(float dt, float unscaledDt);
  // Kills every tween without completing it and without callbacks.
  void Clear();

  void Add(std::shared_ptr<detail::TweenState> tween);
  // Kills the top-level tweens with this id or target; returns how many.
  int KillById(const std::string& id, bool complete);
  int KillByTarget(const void* target, bool complete);
  int KillAll(bool complete);
  // Top-level tweens alive (running, paused or kept after completing).
  int ActiveCount() const;
  int CountById(const std::string& id) const;
  int CountByTarget(const void* target) const;

 private:
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
  bool stepping_ = false;

  template <class Match>
  int KillMatching(Match match, bool complete);
  void Sweep();
};

}  // namespace engine
