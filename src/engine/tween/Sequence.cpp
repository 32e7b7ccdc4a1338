/*
 * Builds one time line out of tweens and callbacks, held in a TweenState that TweenManager steps
 * like any other tween. Append, Join and Insert check the child with CanAdd and pass a start time
 * to Place, while intervals and callbacks edit the state directly. Items go in before the state
 * has started; a refused call leaves the time line unchanged.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenState.h"

namespace engine {

Sequence Sequence::Create() {
  auto s = std::make_shared<detail::TweenState>();
  s->isSequence = true;
  s->timeline.ease = Ease::Linear;
  TweenManager::Instance().Add(s);
  return Sequence(s);
}

bool Sequence::CanAdd(const Tween& tween) const {
  if (!state_) return false;
  const auto& child = tween.state();
  if (state_->started || state_->killed) {
    Log::Warning("tween: a sequence that has started cannot take more items");
    return false;
  }
  if (!child) {
    Log::Warning("tween: an empty tween cannot go into a sequence");
    return false;
  }
  // A Sequence converts to Tween, so one could be handed to itself; the first test stops that
  // cycle.
  if (child == state_ || child->nested || child->killed || child->started) {
    Log::Warning("tween: only a fresh tween can go into a sequence, and only into one");
    return false;
  }
  return true;
}

void Sequence::Place(double start, const Tween& tween) {
  const auto& child = tween.state();
  // The loops are cut before TotalDuration is read below, since an endless child would make the
  // sequence infinitely long.
  if (child->timeline.IsEndless()) {
    Log::Warning("tween: endless loops inside a sequence play once");
    child->timeline.loops = 1;
  }
  child->nested = true;
  state_->AddItem(start, child, nullptr);
  // The end never moves back: with a duration of 0.5, a 0.2 s child at 0.1 leaves 0.5, and one at
  // 0.4 gives 0.6.
  state_->timeline.duration = static_cast<float>(
      std::max<double>(state_->timeline.duration, start + child->timeline.TotalDuration()));
}

Sequence& Sequence::Append(const Tween& tween) {
  if (CanAdd(tween)) Place(state_->timeline.duration, tween);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (CanAdd(tween)) Place(state_->lastItemStart, tween);
  return *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) {
  if (CanAdd(tween)) Place(atTime > 0 ? atTime : 0, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (state_ && !state_->started && seconds > 0) {
    // Makes the gap count as the last item: after AppendInterval(0.5) at 0.2, Join starts at 0.2
    // and Append at 0.7.
    state_->lastItemStart = state_->timeline.duration;
    state_->timeline.duration += seconds;
  }
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (state_ && !state_->started && callback)
    state_->AddItem(state_->timeline.duration, nullptr, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  if (state_ && !state_->started && callback) {
    double at = atTime > 0 ? atTime : 0;
    state_->AddItem(at, nullptr, std::move(callback));
    state_->timeline.duration = static_cast<float>(std::max<double>(state_->timeline.duration, at));
  }
  return *this;
}

}  // namespace engine
