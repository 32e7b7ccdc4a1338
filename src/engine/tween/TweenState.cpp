/*
 * Moves one tween, or a sequence with its nested tweens, to a position in time. Goto samples the
 * time line at the old and new positions, then applies the value or, for a sequence, lets
 * RenderSequence cut the move into loops and RenderItems hand each stretch to the nested tweens'
 * own Goto. A callback may kill the tween while it runs, so killed and lost are read again before
 * work continues.
 */
#include "engine/tween/TweenState.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Node.h"

namespace engine::detail {
namespace {
// More loops than this in one frame are skipped rather than replayed one by one.
constexpr int kMaxLoopsPerStep = 64;
}  // namespace

long CurrentFrame() { return App::Current() ? App::Current()->frameCount() : -1; }

void TweenState::SetTarget(const Node* node) {
  target = node;
  targetNode = node;
  targetComponent = nullptr;
  hasTargetLife = node != nullptr;
  targetLife = node ? node->lifetime() : std::weak_ptr<void>();
}

void TweenState::SetTarget(const Component* component) {
  target = component;
  targetNode = nullptr;
  targetComponent = component;
  hasTargetLife = component != nullptr;
  targetLife = component ? component->lifetime() : std::weak_ptr<void>();
}

bool TweenState::TargetsAlive() const {
  if (hasTargetLife) {
    // Expiry first: only then may the pointers be read.
    if (targetLife.expired()) return false;
    const Node* n = targetNode;
    if (targetComponent) {
      if (targetComponent->isDestroyed()) return false;
      n = targetComponent->node();
    }
    for (; n; n = n->parent())
      if (n->isDestroyed()) return false;
  }
  for (const Item& it : items)
    if (it.tween && !it.tween->TargetsAlive()) return false;
  return true;
}

void TweenState::Fire(const std::function<void()>& callback) {
  if (!callback) return;
  // A copy, so a callback may replace itself while it runs.
  auto f = callback;
  f();
}

void TweenState::Goto(double pos) {
  if (killed || lost) return;
  if (!TargetsAlive()) {
    lost = true;
    return;
  }
  pos = std::clamp(pos, 0.0, timeline.TotalDuration());
  const bool wasStarted = started;
  const TweenSample before = timeline.At(position);
  position = pos;
  TweenSample now = timeline.At(pos);
  if (!now.started) {
    if (!started) return;
    now = timeline.At(timeline.delay);  // stepping back into the delay shows the start
  }
  if (!started) {
    started = true;
    // The start value is read before onStart runs, so a change that callback makes to it is not
    // picked up.
    if (tweener) tweener->Capture(relative);
    Fire(onStart);
    if (killed || lost) return;
  }
  // With no delay, position 0 already samples as started, so wasStarted is what marks the first
  // render, in which callbacks placed at 0 still have to fire.
  const bool wasInside = wasStarted && before.started;
  if (isSequence)
    RenderSequence(before, wasInside, now);
  else
    tweener->Apply(now.value);
  if (killed || lost) return;
  Fire(onUpdate);
  if (killed || lost) return;

  const bool justCompleted = now.complete && !complete;
  // Going from loop 0 to the end of a 3-loop tween crosses 2 boundaries, plus 1 for completing, so
  // onStepComplete fires 3 times.
  int ends = std::max(0, now.loop - (wasInside ? before.loop : 0)) + (justCompleted ? 1 : 0);
  ends = std::min(ends, kMaxLoopsPerStep);
  complete = now.complete;
  for (int i = 0; i < ends; ++i) {
    Fire(onStepComplete);
    if (killed || lost) return;
  }
  if (justCompleted) Fire(onComplete);
}

// Turns loop time into a time on the item list, easing the sequence as a whole. In a linear 2 s
// yoyo, 0.5 s into loop 1 is progress 0.25, flipped to 0.75, so 1.5 s. The clamp keeps an
// overshooting ease inside the sequence.
double TweenState::TimeAt(int loop, double loopTime) const {
  const double d = timeline.duration;
  if (d <= 0) return 0;
  float progress = static_cast<float>(loopTime / d);
  if (timeline.loopType == LoopType::Yoyo && loop % 2 == 1) progress = 1 - progress;
  return std::clamp(d * Easing::Evaluate(timeline.ease, progress), 0.0, d);
}

void TweenState::RenderSequence(const TweenSample& before, bool wasInside, const TweenSample& now) {
  const double d = timeline.duration;
  const int lastSeen = wasInside ? before.loop : -1;
  if (now.loop < lastSeen) {
    // Backwards across loops (only a nested looping sequence inside a yoyo does this).
    RenderItems(TimeAt(now.loop, d), TimeAt(now.loop, now.loopTime), false);
    return;
  }
  int first = std::max(lastSeen, 0);
  if (now.loop - first > kMaxLoopsPerStep) first = now.loop - kMaxLoopsPerStep;
  for (int loop = first; loop <= now.loop; ++loop) {
    const bool fresh = loop > lastSeen;
    // With linear 2 s restart loops, going from 1.5 s in loop 0 to 0.5 s in loop 1 plays 1.5 to 2,
    // rewinds, then plays 0 to 0.5.
    const double a = fresh ? 0 : before.loopTime;
    const double b = loop == now.loop ? now.loopTime : d;
    const bool restart = timeline.loopType == LoopType::Restart;
    // Rewinding clears the complete flags, without which RenderItems would skip finished tweens in
    // the new loop. It runs last to first, so among tweens sharing a target the earliest one's
    // start value is written last.
    if (fresh && loop > 0 && restart)
      for (size_t i = items.size(); i-- > 0;)
        if (items[i].tween && items[i].tween->started) items[i].tween->Rewind();
    // A yoyo's turning point was already reached at the end of the previous loop.
    const bool inclusive = fresh && (loop == 0 || restart);
    RenderItems(TimeAt(loop, a), TimeAt(loop, b), inclusive);
    if (killed || lost) return;
  }
}

void TweenState::RenderItems(double from, double to, bool inclusive) {
  constexpr double eps = TweenTimeline::kEpsilon;
  if (to >= from) {
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      if (it.callback) {
        bool reachedTo = to >= it.start - eps;
        bool reachedFrom = from >= it.start - eps;
        // Without inclusive, a callback exactly at `from` is left out, as it belongs to the step
        // that ended there: 1 to 2 fires one at 2, not one at 1.
        if (reachedTo && (inclusive || !reachedFrom)) Fire(it.callback);
      } else {
        TweenState& c = *it.tween;
        if (to < it.start - eps || c.complete) continue;
        c.Goto(std::clamp(to - it.start, 0.0, c.timeline.TotalDuration()));
        if (c.lost) lost = true;
      }
      if (killed || lost) return;
    }
  } else {
    // Later items go first, so an earlier tween on the same target has the last word.
    for (size_t i = items.size(); i-- > 0;) {
      const Item& it = items[i];
      if (it.callback) {
        bool reachedTo = to <= it.start + eps;
        bool reachedFrom = from <= it.start + eps;
        if (reachedTo && (inclusive || !reachedFrom)) Fire(it.callback);
      } else {
        TweenState& c = *it.tween;
        const double total = c.timeline.TotalDuration();
        if (!c.started || to >= it.start + total + eps) continue;
        if (c.position <= 0 && to <= it.start) continue;
        c.Goto(std::clamp(to - it.start, 0.0, total));
        if (c.lost) lost = true;
      }
      if (killed || lost) return;
    }
  }
}

void TweenState::Rewind() {
  if (isSequence) {
    for (size_t i = items.size(); i-- > 0;)
      if (items[i].tween && items[i].tween->started) items[i].tween->Rewind();
  } else if (started && tweener && TargetsAlive()) {
    tweener->Apply(0);
  }
  // started stays set, so the next Goto neither captures a new start value nor fires onStart
  // again.
  position = 0;
  complete = false;
}

void TweenState::CompleteNow() {
  if (killed || timeline.IsEndless()) return;
  Goto(timeline.TotalDuration());
}

void TweenState::Kill(bool completeFirst) {
  if (killed) return;
  if (completeFirst) {
    CompleteNow();
    // A callback run by completing may have killed the tween already; going on would fire onKill
    // twice.
    if (killed) return;
  }
  killed = true;
  if (!lost) Fire(onKill);
}

void TweenState::AddItem(double start, std::shared_ptr<TweenState> tween, std::function<void()> callback) {
  Item item{start, std::move(tween), std::move(callback)};
  auto at = std::upper_bound(items.begin(), items.end(), start,
                             [](double s, const Item& other) { return s < other.start; });
  items.insert(at, std::move(item));
  lastItemStart = start;
}

}  // namespace engine::detail
