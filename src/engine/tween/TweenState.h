#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/TweenTimeline.h"
#include "engine/tween/Tweener.h"

namespace engine {
class Node;
class Component;
}  // namespace engine

namespace engine::detail {

// The runtime of one tween or sequence behind the Tween and Sequence handles.
// A tween is a time line plus either one tweener or, for a sequence, a list of
// items placed at times (nested tweens and callbacks). Rendering a position plays
// every item over exactly the time it covers, so appends, inserts and callbacks
// stay exact whatever the frame steps are.
struct TweenState {
  struct Item {
    double start = 0;
    std::shared_ptr<TweenState> tween;  // or
    std::function<void()> callback;
  };

  TweenTimeline timeline;
  std::unique_ptr<Tweener> tweener;  // null for a sequence
  bool isSequence = false;
  std::vector<Item> items;  // by start time, ties in insertion order
  double lastItemStart = 0;

  std::string id;
  const void* target = nullptr;  // identity for KillTarget
  std::weak_ptr<void> targetLife;
  const Node* targetNode = nullptr;
  const Component* targetComponent = nullptr;
  bool hasTargetLife = false;

  bool unscaled = false;
  bool autoKill = true;
  bool relative = false;

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  double position = 0;  // seconds since the tween began, delay included
  bool started = false;
  bool complete = false;
  bool playing = true;
  bool killed = false;
  bool lost = false;    // a target was destroyed; stops without callbacks
  bool nested = false;  // owned by a sequence, not stepped on its own
  long bornFrame = -1;  // frame in which it was made or restarted; it starts counting the next one

  void SetTarget(const Node* node);
  void SetTarget(const Component* component);
  // False once this tween's target (or, for a sequence, any nested target) is gone.
  bool TargetsAlive() const;

  // Moves to `pos`, applying values and running the callbacks crossed on the way.
  void Goto(double pos);
  // Back to the start values without callbacks (restart, restart loops).
  void Rewind();
  // Runs the rest at once; no effect on endless loops.
  void CompleteNow();
  void Kill(bool complete);
  // Kills without any callback (target gone, manager cleared).
  void Drop() { killed = true; }

  bool IsActive() const { return !killed; }
  bool IsPlaying() const { return !killed && playing && !complete; }

  // Sequence building.
  void AddItem(double start, std::shared_ptr<TweenState> tween, std::function<void()> callback);

 private:
  void RenderSequence(const TweenSample& before, bool wasStarted, const TweenSample& now);
  void RenderItems(double from, double to, bool inclusive);
  double TimeAt(int loop, double loopTime) const;
  void Fire(const std::function<void()>& callback);
};

// Frame number tweens are stamped with (-1 without an App).
long CurrentFrame();

}  // namespace engine::detail
