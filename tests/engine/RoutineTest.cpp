/*
 * Checks when coroutine routines run, pause, stop and give back their memory. A runner component
 * on a node owns the routines, and each app step resumes those whose wait is over. The routines
 * write to logs and counters that the test reads between steps, while a Probe inside a routine
 * counts the moment its frame is freed. Steps use fixed time lengths, so the number of frames
 * until a wait ends can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineRunner.h"

using namespace engine;

namespace {

// Counts frames freed: a routine's locals die with its frame.
struct Probe {
  // Borrowed from the test, so it must outlive every routine that holds a Probe; the destructor
  // writes through it.
  int* freed;
  explicit Probe(int* f) : freed(f) {}
  // A copy would be destroyed as well and count one frame twice.
  Probe(const Probe&) = delete;
  ~Probe() { ++*freed; }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed clock keeps the run independent of the real time; TearDown gives the system clock
    // back to later tests.
    Clock::SetNowMs(1'700'000'000'000);
    node = app.root()->CreateChild("window");
    // Owned by the node, so this pointer goes stale once a test destroys the node.
    runner = node->AddComponent<RoutineRunner>();
  }
  void TearDown() override { Clock::UseSystemClock(); }
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) app.Step(dt);
  }

  App app{AppOptions{.headless = true}};
  Node* node = nullptr;
  RoutineRunner* runner = nullptr;
};

// Takes pointers because a coroutine keeps its parameters in its frame: the pointers are kept, but
// what they point at must live until the routine ends or is stopped.
Routine Waiter(std::vector<std::string>* log, int* freed, float seconds) {
  Probe probe(freed);
  log->push_back("start");
  co_await WaitSeconds(seconds);
  log->push_back("after wait");
  co_await NextFrame();
  log->push_back("next frame");
}

TEST_F(RoutineTest, WaitsSecondsThenFrames) {
  std::vector<std::string> log;
  int freed = 0;
  runner->StartRoutine(Waiter(&log, &freed, 0.3f));
  EXPECT_EQ(log, std::vector<std::string>{"start"}) << "runs at once up to its first wait";
  // Two frames make 0.2 s, short of 0.3. The third reaches it, and the frame wait that follows
  // takes one more step.
  Run(2, 0.1f);
  EXPECT_EQ(log.size(), 1u);
  app.Step(0.1f);
  EXPECT_EQ(log.back(), "after wait");
  app.Step(0.1f);
  EXPECT_EQ(log.back(), "next frame");
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(runner->RoutineCount(), 0);
}

TEST_F(RoutineTest, LambdaCapturesLiveAsLongAsTheirRoutine) {
  auto counter = std::make_shared<int>(0);
  // The captures of a coroutine lambda live in the lambda object, not in the coroutine's frame. If
  // the runner let the temporary go after starting it, counter would dangle at the first resume.
  runner->StartRoutine([counter]() -> Routine {
    co_await NextFrame();
    ++*counter;
    co_await NextFrame();
    ++*counter;
  });
  EXPECT_EQ(counter.use_count(), 2) << "the runner keeps the lambda";
  // The routine ends in the second frame; the third shows that a finished one is not resumed
  // again.
  Run(3, 0.1f);
  EXPECT_EQ(*counter, 2);
  EXPECT_EQ(counter.use_count(), 1) << "and lets it go when the routine ends";
}

TEST_F(RoutineTest, StoppedRoutinesNeverResumeAndAreFreed) {
  std::vector<std::string> logA, logB, logC;
  int freed = 0;
  runner->StartRoutine(Waiter(&logA, &freed, 0.5f));
  RoutineHandle b = runner->StartRoutine(Waiter(&logB, &freed, 0.5f));
  runner->StartRoutine(Waiter(&logC, &freed, 0.5f));
  EXPECT_EQ(runner->RoutineCount(), 3);
  app.Step(0.2f);

  runner->StopRoutine(b);
  EXPECT_FALSE(runner->IsRunning(b));
  // Freed inside the call, with no step needed.
  EXPECT_EQ(freed, 1);
  runner->StopAllRoutines();
  EXPECT_EQ(freed, 3);
  EXPECT_EQ(runner->RoutineCount(), 0);
  // Two seconds pass, four times the wait, so a routine that was still queued would have logged
  // again.
  Run(10, 0.2f);
  for (auto* log : {&logA, &logB, &logC}) EXPECT_EQ(*log, std::vector<std::string>{"start"});
  EXPECT_EQ(freed, 3);
}

Routine Child(std::vector<std::string>* log, int* freed) {
  Probe probe(freed);
  log->push_back("child");
  co_await NextFrame();
  co_await NextFrame();
  log->push_back("child done");
}

Routine Parent(std::vector<std::string>* log, int* freed) {
  Probe probe(freed);
  // The child starts at once inside the parent, and the parent stays suspended here until it ends,
  // without a wait of its own.
  co_await Child(log, freed);
  log->push_back("parent goes on");
  co_await WaitSeconds(1);
  log->push_back("parent done");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItInsideAndGoesOnWhenItEnds) {
  std::vector<std::string> log;
  int freed = 0;
  runner->StartRoutine(Parent(&log, &freed));
  EXPECT_EQ(log, std::vector<std::string>{"child"});
  app.Step(0.1f);
  EXPECT_EQ(log.size(), 1u);
  app.Step(0.1f);
  // The child's end and the parent's next line fall in the same step, so nesting costs no extra
  // frame.
  EXPECT_EQ(log, (std::vector<std::string>{"child", "child done", "parent goes on"}));
  EXPECT_EQ(freed, 1) << "the finished child's frame is gone";

  // Stopping the parent while it waits frees it; a fresh nested pair frees both.
  runner->StopAllRoutines();
  // The parent was in its one-second wait, so its own frame is the second one freed.
  EXPECT_EQ(freed, 2);
  log.clear();
  runner->StartRoutine(Parent(&log, &freed));
  runner->StopAllRoutines();
  // Here both frames are alive, as the child is still in its first wait; stopping the outer
  // routine has to free the inner one too, which takes the count from 2 to 4.
  EXPECT_EQ(freed, 4);
  Run(5, 0.5f);
  EXPECT_EQ(log, std::vector<std::string>{"child"});
}

TEST_F(RoutineTest, WaitFixedUpdateResumesInAFrameWithAFixedStep) {
  app.fixedDeltaTime = 0.02f;
  std::vector<int> stepsSeen;
  runner->StartRoutine([&]() -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await WaitFixedUpdate();
      stepsSeen.push_back(app.frameTime().fixedSteps);
    }
  });
  // 0.008 s frames: a fixed step falls in every second or third frame.
  int framesWithSteps = 0;
  // 8 * 0.008 = 0.064 s holds three fixed steps of 0.02, so three of the frames have one and the
  // routine's three waits are just used up.
  for (int i = 0; i < 8; ++i) {
    app.Step(0.008f);
    if (app.frameTime().fixedSteps > 0) ++framesWithSteps;
  }
  ASSERT_EQ(framesWithSteps, 3);
  ASSERT_EQ(stepsSeen.size(), 3u);
  // A resume in a frame without a fixed step would have recorded 0.
  for (int s : stepsSeen) EXPECT_GT(s, 0);
}

TEST_F(RoutineTest, InactiveRunnerPausesAndItsWaitsDoNotCount) {
  std::vector<std::string> log;
  int freed = 0;
  runner->StartRoutine(Waiter(&log, &freed, 0.3f));
  app.Step(0.1f);
  node->SetActive(false);
  // A full second passes while hidden. Only the 0.1 s from before counts, so two more frames are
  // needed after showing the node again.
  Run(10, 0.1f);
  EXPECT_EQ(log.size(), 1u);
  node->SetActive(true);
  app.Step(0.1f);
  EXPECT_EQ(log.size(), 1u);
  app.Step(0.1f);
  EXPECT_EQ(log.back(), "after wait");

  // A parent that is hidden holds its children's runners too.
  Node* child = node->CreateChild("panel");
  auto* inner = child->AddComponent<RoutineRunner>();
  int frames = 0;
  // This routine never ends by itself; it is freed with its runner when the fixture's app goes.
  inner->StartRoutine([&]() -> Routine {
    for (;;) {
      co_await NextFrame();
      ++frames;
    }
  });
  // The child itself stays switched on, so its runner has to heed the state of its parents.
  node->SetActive(false);
  Run(3, 0.1f);
  EXPECT_EQ(frames, 0);
  node->SetActive(true);
  Run(3, 0.1f);
  EXPECT_EQ(frames, 3);
}

TEST_F(RoutineTest, DestroyingTheNodeFreesItsRoutines) {
  std::vector<std::string> log;
  int freed = 0;
  runner->StartRoutine(Waiter(&log, &freed, 0.2f));
  Node::Destroy(node);
  EXPECT_EQ(freed, 1) << "stopped as the node is destroyed";
  Run(5, 0.1f);
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  EXPECT_EQ(app.root()->childCount(), 0);

  // A runner freed with the whole scene (no destroy call) frees its routines too.
  int freedAtExit = 0;
  std::vector<std::string> log2;
  {
    App other{AppOptions{.headless = true}};
    auto* r = other.root()->CreateChild("n")->AddComponent<RoutineRunner>();
    r->StartRoutine(Waiter(&log2, &freedAtExit, 1));
  }
  EXPECT_EQ(freedAtExit, 1);
}

TEST_F(RoutineTest, RoutineThatHidesItsOwnWindowStopsAtItsNextWait) {
  std::vector<std::string> log;
  runner->StartRoutine([&, this]() -> Routine {
    co_await NextFrame();
    log.push_back("closing");
    // The routine calling this is still running, so its frame cannot be freed under it; it is
    // marked and goes at its next wait.
    runner->StopAllRoutines();
    log.push_back("runs to its next wait");
    co_await NextFrame();
    log.push_back("never");
  });
  int otherFrames = 0;
  // Started second, so its turn comes after the first routine has already stopped them all.
  runner->StartRoutine([&]() -> Routine {
    for (;;) {
      co_await NextFrame();
      ++otherFrames;
    }
  });
  Run(4, 0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"closing", "runs to its next wait"}));
  EXPECT_EQ(otherFrames, 0) << "stopped before its turn in the same frame";
  EXPECT_EQ(runner->RoutineCount(), 0);
}

TEST_F(RoutineTest, WaitUntilAndUnscaledWaits) {
  bool ready = false;
  std::vector<std::string> log;
  runner->StartRoutine([&]() -> Routine {
    co_await WaitUntil([&] { return ready; });
    log.push_back("ready");
    co_await WaitUnscaled(0.2f);
    log.push_back("unscaled");
    co_await WaitSeconds(0.2f);
    log.push_back("scaled");
  });
  // Scaled time stands still from here. The condition is still tested in each frame, and the
  // unscaled wait still counts.
  app.timeScale = 0;
  Run(3, 0.1f);
  EXPECT_TRUE(log.empty());
  ready = true;
  app.Step(0.1f);
  EXPECT_EQ(log, std::vector<std::string>{"ready"});
  Run(2, 0.1f);
  EXPECT_EQ(log.back(), "unscaled") << "wall time runs while the game is paused";
  // Half a second of frames adds nothing to a scaled wait at time scale 0; after the scale returns
  // to 1, two frames of 0.1 s finish it.
  Run(5, 0.1f);
  EXPECT_EQ(log.size(), 2u);
  app.timeScale = 1;
  Run(2, 0.1f);
  EXPECT_EQ(log.back(), "scaled");
}

TEST_F(RoutineTest, AnErrorEndsOnlyThatRoutine) {
  LogCapture capture;
  int freed = 0;
  runner->StartRoutine([&]() -> Routine {
    Probe probe(&freed);
    co_await NextFrame();
    // Thrown after the first wait, so the exception arises inside a step, where it must not reach
    // app.Step or the other routines.
    throw std::runtime_error("load failed");
  });
  int ticks = 0;
  runner->StartRoutine([&]() -> Routine {
    for (;;) {
      co_await NextFrame();
      ++ticks;
    }
  });
  Run(3, 0.1f);
  EXPECT_EQ(capture.Count(LogLevel::Error, "load failed"), 1);
  // Unwinding destroys the Probe, so a failed routine leaves no frame behind.
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(runner->RoutineCount(), 1);
}

}  // namespace
