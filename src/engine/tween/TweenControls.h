#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/tween/Easing.h"
#include "engine/tween/TweenTimeline.h"

namespace engine {

class Node;
class Component;
namespace detail {
struct TweenState;
}

// The calls shared by Tween and Sequence handles. A handle is a cheap shared
// reference; an empty handle (or one whose tween was killed) ignores every call.
// Setters return the handle so they chain: Tween::Scale(n, 1.1f, 0.08f).SetEase(Ease::InSine).
template <class Self>
class TweenControls {
 public:
  Self& SetEase(Ease ease);
  // Seconds before the first loop starts (not repeated by loops).
  Self& SetDelay(float seconds);
  // loops: count, -1 for endless.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  // A tag for Tween::Kill(tag).
  Self& SetId(const std::string& id);
  // The target for Tween::KillTarget; the tween also stops silently once it is destroyed.
  Self& SetTarget(const Node* node);
  Self& SetTarget(const Component* component);
  // Steps on unscaled frame time (ignores App::timeScale).
  Self& SetUnscaled(bool unscaled = true);
  // false: the tween is kept after completing, so it can be restarted.
  Self& SetAutoKill(bool autoKill);
  // The end value is an offset from the start value.
  Self& SetRelative(bool relative = true);

  Self& OnStart(std::function<void()> callback);         // first start, after the delay
  Self& OnUpdate(std::function<void()> callback);        // every step that moved it
  Self& OnStepComplete(std::function<void()> callback);  // end of every loop
  Self& OnComplete(std::function<void()> callback);      // end of the last loop
  Self& OnKill(std::function<void()> callback);          // killed, or finished with auto-kill

  // With complete the tween first jumps to its end (values and callbacks, as if its
  // time had run out); endless loops cannot complete and are only killed.
  void Kill(bool complete = false);
  // Jumps to the end now; kills it unless auto-kill is off.
  void Complete();
  void Pause();
  void Play();
  // From the start again (delay included), playing; works on a kept, finished tween.
  void Restart();

  bool IsActive() const;   // not killed
  bool IsPlaying() const;  // active, not paused, not finished
  bool IsComplete() const;
  // One loop, or delay plus all loops (infinity when endless).
  float Duration(bool includeLoops = true) const;
  float Elapsed() const;  // seconds since it began, delay included
  const std::string& id() const;

  explicit operator bool() const { return state_ != nullptr; }
  const std::shared_ptr<detail::TweenState>& state() const { return state_; }

 protected:
  TweenControls() = default;
  explicit TweenControls(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}
  Self& self() { return static_cast<Self&>(*this); }

  std::shared_ptr<detail::TweenState> state_;
};

class Tween;
class Sequence;
extern template class TweenControls<Tween>;
extern template class TweenControls<Sequence>;

}  // namespace engine
