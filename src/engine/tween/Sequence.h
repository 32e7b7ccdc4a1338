#pragma once
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

// A tween made of tweens and callbacks placed on one time line. Each nested
// tween plays over exactly the time it covers, so a callback at 0.2 runs in the
// frame in which 0.2 s have passed, after the tweens that end there. Nested
// tweens belong to the sequence: their own ids, loops (endless ones play once)
// and kill calls no longer count. Set a tween up before adding it, and add items
// before the sequence starts playing (it starts with the next frame); the ease
// defaults to Linear over the whole. A nested tween whose target is destroyed
// stops the whole sequence silently, so its callbacks never meet a freed node.
//
//   auto seq = Sequence::Create().SetId("clickEft");
//   seq.Append(Tween::Scale(n, 1.1f, 0.08f).SetEase(Ease::InSine))
//      .Append(Tween::Scale(n, 1.0f, 0.08f).SetEase(Ease::InSine))
//      .InsertCallback(0.1f, onClick);
class Sequence : public TweenControls<Sequence> {
 public:
  Sequence() = default;  // empty handle
  static Sequence Create();

  // At the current end of the sequence.
  Sequence& Append(const Tween& tween);
  // At the start time of the item added last.
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float atTime, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atTime, std::function<void()> callback);

 private:
  explicit Sequence(std::shared_ptr<detail::TweenState> state) : TweenControls<Sequence>(std::move(state)) {}
  bool CanAdd(const Tween& tween) const;
  void Place(double start, const Tween& tween);
};

}  // namespace engine
