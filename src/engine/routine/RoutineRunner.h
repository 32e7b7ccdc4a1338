#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace engine {

// Names a started routine for StopRoutine; ids are unique across all runners.
struct RoutineHandle {
  int id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// Runs resumable routines on a node. Every runner is stepped once per frame
// (after tweens and skeletons); a runner whose node is inactive, or which is
// disabled, does not step its routines until it is active again, and their
// waits do not count meanwhile. Stopped routines never resume and their frames
// are freed; destroying the node stops them all.
class RoutineRunner : public Component {
 public:
  RoutineRunner();
  ~RoutineRunner() override;

  // Runs the routine at once up to its first wait (even on an inactive node),
  // then once per frame while the runner is active.
  RoutineHandle StartRoutine(Routine routine);
  // Keeps the callable (and so a lambda's captures) alive while its routine runs:
  //   runner->StartRoutine([this, n]() -> Routine { co_await NextFrame(); ... });
  template <class F>
  requires std::is_invocable_r_v<Routine, F&> RoutineHandle StartRoutine(F&& factory) {
    auto keep = std::make_unique<std::function<Routine()>>(std::forward<F>(factory));
    Routine r = (*keep)();
    return Launch(r.Release(), std::move(keep));
  }
  // A routine that stops itself runs on to its next wait, then never resumes.
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRunning(RoutineHandle handle) const;
  int RoutineCount() const;

  void OnDestroy() override { StopAllRoutines(); }
  // A copy of the node gets a runner with no routines.
  std::unique_ptr<Component> Clone() const override { return std::make_unique<RoutineRunner>(); }

  static void StepAll(const FrameTime& ft);

 private:
  struct Task {
    int id = 0;
    Routine::Handle root;
    std::unique_ptr<std::function<Routine()>> factory;
    bool running = false;
    bool stopped = false;
  };
  std::vector<std::unique_ptr<Task>> tasks_;
  int depth_ = 0;  // inside a step or a resume: tasks are only flagged, not erased

  RoutineHandle Launch(Routine::Handle root, std::unique_ptr<std::function<Routine()>> factory);
  void StepTasks(const FrameTime& ft, long frame);
  void Resume(Task& task, Routine::Handle leaf);
  void Stop(Task& task);
  void Finish(Task& task);
  void Sweep();
  static std::vector<RoutineRunner*>& Registry();
};

}  // namespace engine
