/*
 * Implements how routines nest and wait. Awaiting a Routine links both promises and runs the child
 * at once; awaiting a wait leaves a RoutineWait in the routine's promise for whoever steps it.
 */
#include "engine/routine/Routine.h"

#include "engine/core/App.h"

namespace engine {

namespace detail {
// Without a running App this is -1, the same as an unset frame.
long RoutineFrame() { return App::Current() ? App::Current()->frameCount() : -1; }
}  // namespace detail

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    // The exchange empties `other`, so the frame is destroyed only once.
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  // Destroying a suspended routine frees its frame and, through the awaited
  // Routine it holds, the frames of the routines it waits on.
  if (handle_) handle_.destroy();
}

// Both links are set before the child runs, since it may suspend at once. A child that ends here
// is unlinked, and false resumes the parent without a suspension.
bool Routine::Awaiter::await_suspend(Handle parent) noexcept {
  parent.promise().child = child;
  child.promise().parent = parent;
  child.resume();
  if (!child.done()) return true;
  parent.promise().child = {};
  return false;
}

void Routine::Awaiter::await_resume() const {
  // An exception thus climbs one co_await at a time.
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void RoutineWaitAwaiter::await_suspend(Routine::Handle h) {
  // Stamped at the co_await, not when the wait was made.
  wait.frame = detail::RoutineFrame();
  h.promise().wait = std::move(wait);
}

namespace {
RoutineWaitAwaiter Make(detail::RoutineWait::Kind kind, double seconds = 0) {
  detail::RoutineWait w;
  w.kind = kind;
  w.remaining = seconds;
  return {std::move(w)};
}
}  // namespace

RoutineWaitAwaiter NextFrame() { return Make(detail::RoutineWait::Kind::NextFrame); }

RoutineWaitAwaiter WaitSeconds(float seconds) { return Make(detail::RoutineWait::Kind::Seconds, seconds); }

RoutineWaitAwaiter WaitUnscaled(float seconds) {
  return Make(detail::RoutineWait::Kind::UnscaledSeconds, seconds);
}

RoutineWaitAwaiter WaitFixedUpdate() { return Make(detail::RoutineWait::Kind::FixedUpdate); }

RoutineWaitAwaiter WaitUntil(std::function<bool()> condition) {
  RoutineWaitAwaiter a = Make(detail::RoutineWait::Kind::Until);
  a.wait.until = std::move(condition);
  return a;
}

}  // namespace engine
