#pragma once
#include <exception>
#include <functional>
#include <utility>

#include "engine/routine/Coroutine.h"

namespace engine {

class Routine;

namespace detail {

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, NextFrame, Seconds, UnscaledSeconds, FixedUpdate, Until };
  Kind kind = Kind::None;
  double remaining = 0;
  std::function<bool()> until;
  long frame = -1;  // frame of the await; waits start counting with the next frame
};

long RoutineFrame();

}  // namespace detail

// A resumable routine: a C++20 coroutine that a RoutineRunner steps once per
// frame. Write it as a function returning Routine that uses co_await:
//
//   Routine Blink(Node* n) {
//     co_await WaitSeconds(0.5f);
//     n->SetActive(false);
//   }
//   runner->StartRoutine(Blink(node));
//
// A routine does nothing until it is started; StartRoutine runs it at once up to
// its first wait. Awaiting another Routine runs that one inside this one and goes
// on in the frame it finishes. Pass what a routine needs by value: it outlives
// the caller's stack frame (capturing lambdas go through StartRoutine(factory)).
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // A finished routine only stops; whoever resumed it goes on with the routine
  // awaiting it (Awaiter, RoutineRunner), without a handle handed over at the
  // suspension, which the WebAssembly compiler cannot do without tail calls.
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle) const noexcept {}
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineWait wait;
    std::coroutine_handle<promise_type> parent;  // the routine awaiting this one
    std::coroutine_handle<promise_type> child;   // the routine this one awaits
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool IsValid() const { return static_cast<bool>(handle_); }
  bool IsDone() const { return !handle_ || handle_.done(); }

  // The runner takes the coroutine over.
  Handle Release() { return std::exchange(handle_, {}); }

  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    // Runs the child at once up to its first wait; false (go on) when it ended there.
    bool await_suspend(Handle parent) noexcept;
    void await_resume() const;
  };
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Awaitables for routines.
struct RoutineWaitAwaiter {
  detail::RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Goes on in the next frame.
RoutineWaitAwaiter NextFrame();
// Goes on once this many seconds of scaled time have passed.
RoutineWaitAwaiter WaitSeconds(float seconds);
// The same in unscaled (wall) time.
RoutineWaitAwaiter WaitUnscaled(float seconds);
// Goes on in the next frame that has a fixed-rate step.
RoutineWaitAwaiter WaitFixedUpdate();
// Goes on in the first later frame in which `condition` is true.
RoutineWaitAwaiter WaitUntil(std::function<bool()> condition);

}  // namespace engine
