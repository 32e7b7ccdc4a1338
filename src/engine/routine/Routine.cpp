/*
 * Links coroutines into parent and child chains and records what each one waits for. Awaiting a
 * routine starts it at once in place of its parent, and its end hands control back to that parent.
 * The wait functions only fill in a record on the promise; whoever steps the routine decides when
 * it is due.
 */
#include "engine/routine/Routine.h"

#include "engine/core/App.h"

namespace engine {

namespace detail {
// Without an app the frame is -1, which no real frame number matches.
long RoutineFrame() { return App::Current() ? App::Current()->frameCount() : -1; }
}  // namespace detail

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  // Destroying a suspended routine frees its frame and, through the awaited
  // Routine it holds, the frames of the routines it waits on.
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  Handle parent = h.promise().parent;
  // An outermost routine has no parent, so control returns to whoever resumed it.
  if (!parent) return std::noop_coroutine();
  // The link is cleared before the parent runs, so a search for the innermost routine stops at the
  // parent and not at the finished child.
  parent.promise().child = {};
  return parent;
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
  parent.promise().child = child;
  child.promise().parent = parent;
  return child;
}

void Routine::Awaiter::await_resume() const {
  // An error in the child surfaces at the parent's co_await, where the parent can catch it.
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void RoutineWaitAwaiter::await_suspend(Routine::Handle h) {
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
