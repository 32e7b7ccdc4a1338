#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "frame/Timer.h"

using namespace bm;

namespace {

// A headless frame loop where each frame ends with one timer pass, as the game's
// frame loop does after the window updates.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { Singletons::ResetAll(); }
  void TearDown() override { Singletons::ResetAll(); }

  void Frame(float dt) {
    app.Step(dt);
    timers().OnUpdate();
  }
  Timer& timers() { return Timer::instance(); }
  // A callback that records `name` when it fires.
  EventManager::voidHandle Record(std::string name) {
    return [this, name] { fired.push_back(name); };
  }

  engine::App app{{.headless = true}};
  std::vector<std::string> fired;
};

TEST_F(TimerTest, IdsCountFromOneAndAreNeverReused) {
  EXPECT_EQ(timers().AddTimer(
                1, [] {}, 1),
            1);
  EXPECT_EQ(timers().AddTimer(
                1, [] {}, 1),
            2);
  timers().ResetTimer();
  timers().Clear(2);
  EXPECT_EQ(timers().AddTimer(
                1, [] {}, 1),
            3);
}

TEST_F(TimerTest, DueTimersFireNewestFirstOncePerPass) {
  timers().AddTimer(1, Record("first"), 1);
  timers().AddTimer(1, Record("second"), 1);
  timers().AddTimer(0.1f, Record("fast"), Timer::kForever);
  Frame(0.5f);
  EXPECT_EQ(fired, (std::vector<std::string>{"fast"}));
  fired.clear();
  Frame(0.5f);
  EXPECT_EQ(fired, (std::vector<std::string>{"fast", "second", "first"}))
      << "a 0.1 s timer still fires only once in a 0.5 s frame";
  EXPECT_EQ(timers().Count(), 1) << "the one-shots are gone";
}

TEST_F(TimerTest, OvershootIsDroppedNotCarried) {
  timers().AddTimer(1, Record("tick"), Timer::kForever);
  Frame(1.3f);
  EXPECT_EQ(fired.size(), 1u);
  for (int i = 0; i < 3; ++i) Frame(0.25f);
  EXPECT_EQ(fired.size(), 1u) << "0.75 s after a late firing is not yet a full period";
  Frame(0.25f);
  EXPECT_EQ(fired.size(), 2u) << "a full second after the late firing";
}

TEST_F(TimerTest, LoopCountsAndZeroDurations) {
  struct Case {
    float duration;
    int loopTime;
    int framesOfHalfSecond;
    int expectedFirings;
  };
  const Case cases[] = {
      {0.0f, 1, 1, 1},   // fires on the next pass
      {0.0f, 3, 5, 3},   // once per pass, three passes
      {1.0f, 0, 6, 1},   // a count of 0 still fires once
      {1.0f, -4, 6, 1},  // and so does a negative one
      {1.0f, 2, 10, 2}, {-1.0f, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "duration " << c.duration << " loopTime " << c.loopTime);
    timers().ResetTimer();
    int count = 0;
    timers().AddTimer(
        c.duration, [&] { ++count; }, c.loopTime);
    for (int i = 0; i < c.framesOfHalfSecond; ++i) Frame(0.5f);
    EXPECT_EQ(count, c.expectedFirings);
    EXPECT_EQ(timers().Count(), 0);
  }
}

TEST_F(TimerTest, CountsDownOnScaledTimeAndNotBeforeAFrame) {
  app.timeScale = 0.5f;
  timers().AddTimer(1, Record("tick"), 1);
  timers().OnUpdate();  // the frame before has no time in it
  Frame(1.0f);
  EXPECT_TRUE(fired.empty()) << "half speed: one second of frames is half a second of game time";
  Frame(1.0f);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerTest, ResetInsideACallbackEndsThePass) {
  timers().AddTimer(1, Record("old"), 1);
  timers().AddTimer(
      1,
      [&] {
        fired.push_back("resetter");
        timers().ResetTimer();
        timers().AddTimer(0, Record("after reset"), 1);
      },
      1);
  Frame(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"resetter"}));
  EXPECT_EQ(timers().Count(), 1);
  Frame(0.1f);
  EXPECT_EQ(fired, (std::vector<std::string>{"resetter", "after reset"}));
  EXPECT_EQ(timers().Count(), 0);
}

TEST_F(TimerTest, TimerAddedByACallbackWaitsForTheNextPass) {
  timers().AddTimer(
      1,
      [&] {
        fired.push_back("parent");
        timers().AddTimer(0, Record("child"), 1);
      },
      1);
  Frame(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"parent"}));
  Frame(0.01f);
  EXPECT_EQ(fired, (std::vector<std::string>{"parent", "child"}));
}

// Callbacks that clear timers while the pass walks the list. Timers are added as
// A, B, C (C newest, so visited first); all three are due every 1 s frame and repeat
// three times, except where a case says otherwise. Each timer must fire at most once
// per pass, a cleared timer never again, and a firing must count against its own timer.
TEST_F(TimerTest, ClearingTimersDuringAPass) {
  struct Case {
    const char* name;
    char clearer;  // whose callback clears
    char cleared;  // whom it clears (on its first firing)
    std::vector<std::string> firstPass;
    std::vector<std::string> secondPass;
  };
  const std::vector<Case> cases = {
      {"newest clears the oldest", 'C', 'A', {"C", "B"}, {"C", "B"}},
      {"middle clears itself", 'B', 'B', {"C", "B", "A"}, {"C", "A"}},
      {"middle clears the newest", 'B', 'C', {"C", "B", "A"}, {"B", "A"}},
      {"oldest clears itself", 'A', 'A', {"C", "B", "A"}, {"C", "B"}},
      {"newest clears the middle", 'C', 'B', {"C", "A"}, {"C", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Singletons::ResetAll();
    fired.clear();
    std::map<char, int> ids;
    bool done = false;
    for (char name : {'A', 'B', 'C'}) {
      ids[name] = timers().AddTimer(
          1,
          [&, name] {
            fired.push_back(std::string(1, name));
            if (name == c.clearer && !done) {
              done = true;
              timers().Clear(ids[c.cleared]);
            }
          },
          3);
    }
    Frame(1);
    EXPECT_EQ(fired, c.firstPass);
    fired.clear();
    Frame(1);
    EXPECT_EQ(fired, c.secondPass);
    // The survivors had three firings each, whatever happened around them.
    Frame(1);
    for (char name : {'A', 'B', 'C'}) {
      if (name == c.cleared) continue;
      EXPECT_FALSE(timers().Contains(ids[name])) << name << " is used up after three firings";
    }
    EXPECT_EQ(timers().Count(), 0);
  }
}

TEST_F(TimerTest, ClearingItselfDoesNotUseUpAYoungerTimer) {
  int slowFired = 0;
  int selfId = 0;
  selfId = timers().AddTimer(
      1, [&] { timers().Clear(selfId); }, Timer::kForever);
  timers().AddTimer(
      5, [&] { ++slowFired; }, 1);  // younger, not due for a while
  for (int i = 0; i < 5; ++i) Frame(1);
  EXPECT_EQ(slowFired, 1);
}

// ResetTimer between frames (a window hidden by a button) must leave nothing behind
// that cuts a later pass short: every timer fires exactly its count.
TEST_F(TimerTest, ResetOutsideAPassDoesNotDisturbLaterPasses) {
  timers().AddTimer(1, Record("stale"), Timer::kForever);
  timers().ResetTimer();
  timers().AddTimer(1, Record("twice"), 2);
  timers().AddTimer(1, Record("once"), 1);
  Frame(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"once", "twice"}));
  for (int i = 0; i < 4; ++i) Frame(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"once", "twice", "twice"}));
  EXPECT_EQ(timers().Count(), 0);
}

TEST_F(TimerTest, ResetIsLoggedAndClearOfUnknownIdDoesNothing) {
  engine::LogCapture logs;
  int id = timers().AddTimer(1, Record("kept"), 1);
  timers().Clear(id + 100);
  EXPECT_TRUE(timers().Contains(id));
  timers().ResetTimer();
  EXPECT_EQ(timers().Count(), 0);
  EXPECT_EQ(logs.Count(engine::LogLevel::Info, "ResetTimer"), 1);
}

}  // namespace
