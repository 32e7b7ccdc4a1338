/*
 * Drives coroutines frame by frame. A started routine runs at once to its first suspension;
 * afterwards StepAll reaches it through the registry and StepTasks resumes its innermost child
 * once that child's wait is over. Resume hands control up the chain of awaiting parents, Finish
 * frees the root frame, and Sweep drops the emptied task. Because routine code can call back into
 * its runner, depth_ delays that erasing until the outermost step or resume has ended.
 */
#include "engine/routine/RoutineRunner.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Starts at 1 because id 0 marks an empty handle.
int nextRoutineId = 1;
// Counts freed runners, so a walk over a snapshot knows when it must re-check its pointers.
unsigned long long removals = 0;
// Absorbs rounding left by repeated subtraction, which could otherwise cost a timed wait one more
// frame.
constexpr double kEpsilon = 1e-5;

bool Ready(detail::RoutineWait& w, const FrameTime& ft, long frame) {
  using Kind = detail::RoutineWait::Kind;
  if (w.kind == Kind::None) return true;
  // A wait begun during this frame starts counting with the next one.
  if (frame >= 0 && w.frame == frame) return false;
  switch (w.kind) {
    case Kind::None:
    case Kind::NextFrame:
      return true;
    case Kind::Seconds:
      w.remaining -= ft.deltaTime;
      return w.remaining <= kEpsilon;
    case Kind::UnscaledSeconds:
      w.remaining -= ft.unscaledDeltaTime;
      return w.remaining <= kEpsilon;
    case Kind::FixedUpdate:
      // Several fixed steps in one frame still give a single resume.
      return ft.fixedSteps > 0;
    case Kind::Until:
      return !w.until || w.until();
  }
  return true;
}

// Parents are suspended on their child, so only the end of the chain holds the wait to test.
Routine::Handle Leaf(Routine::Handle h) {
  while (h.promise().child) h = h.promise().child;
  return h;
}

}  // namespace

std::vector<RoutineRunner*>& RoutineRunner::Registry() {
  static std::vector<RoutineRunner*> runners;
  return runners;
}

RoutineRunner::RoutineRunner() { Registry().push_back(this); }

RoutineRunner::~RoutineRunner() {
  std::erase(Registry(), this);
  ++removals;
  for (auto& t : tasks_)
    if (t->root) std::exchange(t->root, {}).destroy();
}

RoutineHandle RoutineRunner::StartRoutine(Routine routine) { return Launch(routine.Release(), nullptr); }

RoutineHandle RoutineRunner::Launch(Routine::Handle root, std::unique_ptr<std::function<Routine()>> factory) {
  if (!root) return {};
  // Release gave up ownership of the frame, so it must be freed here.
  if (isDestroyed()) {
    root.destroy();
    Log::Warning("routine: not started, its runner is destroyed");
    return {};
  }
  auto task = std::make_unique<Task>();
  task->id = nextRoutineId++;
  task->root = root;
  task->factory = std::move(factory);
  // Tasks live on the heap, so this reference survives growth of tasks_ when the routine starts
  // others.
  Task& t = *task;
  tasks_.push_back(std::move(task));
  // Taken before Resume, since Sweep may free a task that ends without waiting.
  RoutineHandle handle{t.id};
  Resume(t, root);
  Sweep();
  return handle;
}

void RoutineRunner::Resume(Task& task, Routine::Handle leaf) {
  // While set, Stop only flags the task: a coroutine frame must not be destroyed while it
  // executes.
  task.running = true;
  ++depth_;
  leaf.resume();
  // A routine that ended lets the one awaiting it go on in the same frame, and so up.
  for (Routine::Handle h = leaf; h.done() && h.promise().parent;) {
    // Both links are cut before the parent resumes, as it may await a new child at once. If A
    // awaits B and B awaits C, the end of C resumes B, and A follows only if B ends too.
    Routine::Handle parent = std::exchange(h.promise().parent, {});
    parent.promise().child = {};
    parent.resume();
    h = parent;
  }
  --depth_;
  task.running = false;
  if (task.root.done() || task.stopped) Finish(task);
}

// Emptying root first makes a repeated call return at once. The error is read before destroy
// because it lives in the promise.
void RoutineRunner::Finish(Task& task) {
  if (!task.root) return;
  Routine::Handle root = std::exchange(task.root, {});
  if (root.done() && root.promise().error) {
    try {
      std::rethrow_exception(root.promise().error);
    } catch (const std::exception& e) {
      Log::Error(std::string("routine stopped by an error: ") + e.what());
    } catch (...) {
      Log::Error("routine stopped by an error");
    }
  }
  root.destroy();
  // Freed after the frame, since a lambda coroutine reaches its captures through the callable.
  task.factory.reset();
}

void RoutineRunner::Stop(Task& task) {
  task.stopped = true;
  if (!task.running) Finish(task);
}

void RoutineRunner::StopRoutine(RoutineHandle handle) {
  for (size_t i = 0; i < tasks_.size(); ++i)
    if (tasks_[i]->id == handle.id && tasks_[i]->root) {
      Stop(*tasks_[i]);
      break;
    }
  Sweep();
}

void RoutineRunner::StopAllRoutines() {
  // Index loop: freeing a frame runs its destructors, which may start routines.
  for (size_t i = 0; i < tasks_.size(); ++i)
    if (tasks_[i]->root) Stop(*tasks_[i]);
  Sweep();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
  for (auto& t : tasks_)
    if (t->id == handle.id) return t->root && !t->stopped;
  return false;
}

int RoutineRunner::RoutineCount() const {
  return static_cast<int>(
      std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return t->root && !t->stopped; }));
}

// Outer calls may still hold Task references or indexes while depth_ is above zero.
void RoutineRunner::Sweep() {
  if (depth_ > 0) return;
  std::erase_if(tasks_, [](auto& t) { return !t->root && !t->running; });
}

void RoutineRunner::StepTasks(const FrameTime& ft, long frame) {
  ++depth_;
  // Routines started during this pass land beyond count and wait for the next one.
  const size_t count = tasks_.size();
  for (size_t i = 0; i < count && i < tasks_.size(); ++i) {
    Task& t = *tasks_[i];
    if (!t.root || t.stopped || t.running) continue;
    Routine::Handle leaf = Leaf(t.root);
    if (!Ready(leaf.promise().wait, ft, frame)) continue;
    // Cleared before resuming, because the routine may record its next wait here.
    leaf.promise().wait = {};
    Resume(t, leaf);
    // A routine that hid or destroyed its own runner's node holds the rest back.
    if (!IsActiveAndEnabled()) break;
  }
  --depth_;
  Sweep();
}

void RoutineRunner::StepAll(const FrameTime& ft) {
  const long frame = detail::RoutineFrame();
  std::vector<RoutineRunner*> snapshot = Registry();
  const unsigned long long removalsBefore = removals;
  for (RoutineRunner* r : snapshot) {
    auto& live = Registry();
    // The search runs only after some runner was freed; until then the snapshot's pointers hold.
    if (removals != removalsBefore && std::find(live.begin(), live.end(), r) == live.end()) continue;
    if (!r->IsActiveAndEnabled()) continue;
    r->StepTasks(ft, frame);
  }
}

}  // namespace engine
