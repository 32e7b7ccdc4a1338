/*
 * Checks the easing curves, the timeline that turns a time into a sample, and tweens and sequences
 * run by an app that is stepped by hand. The fixture's tests make nodes under the app's root,
 * start tweens on them, pass chosen frame lengths to Step, then read positions, scales and
 * recorded callbacks. Expected values follow from the sum of those frame lengths, and mostly use
 * linear easing so that they are plain fractions. Tweens are held by one shared manager, so a test
 * that counts the active ones relies on earlier tests leaving none behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTimeline.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  // Pins the clock to a fixed time, so nothing here depends on when the test runs; TearDown must
  // give the system clock back because the setting is not part of the fixture.
  void SetUp() override { Clock::SetNowMs(1'700'000'000'000); }
  void TearDown() override { Clock::UseSystemClock(); }

  Node* MakeNode(const std::string& name) { return app.root()->CreateChild(name); }
  // Steps until `frames` frames of dt have run.
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) app.Step(dt);
  }

  App app{AppOptions{.headless = true}};
};

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enumerators by number from 0 to InOutElastic, so a curve added after that one is not
  // covered until this bound moves.
  for (int i = 0; i <= static_cast<int>(Ease::InOutElastic); ++i) {
    Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(Easing::Name(e));
    EXPECT_EQ(Easing::Evaluate(e, 0), 0);
    EXPECT_EQ(Easing::Evaluate(e, 1), 1);
    Ease parsed;
    // The name must survive the round trip, since Parse has to give back the very curve that Name
    // was asked about.
    ASSERT_TRUE(Easing::Parse(Easing::Name(e), parsed));
    EXPECT_EQ(parsed, e);
  }
  Ease unknown = Ease::Linear;
  EXPECT_FALSE(Easing::Parse("OutWobble", unknown));
}

TEST(Easing, ShapesOfBackBounceAndQuad) {
  float outBackMax = 0, inBackMin = 0, bounceMin = 1, bounceMax = 0;
  // Samples 0.001 to 0.999 only; the ends are pinned exactly by the test above.
  for (int i = 1; i < 1000; ++i) {
    float t = i / 1000.0f;
    outBackMax = std::max(outBackMax, Easing::Evaluate(Ease::OutBack, t));
    inBackMin = std::min(inBackMin, Easing::Evaluate(Ease::InBack, t));
    bounceMin = std::min(bounceMin, Easing::Evaluate(Ease::OutBounce, t));
    bounceMax = std::max(bounceMax, Easing::Evaluate(Ease::OutBounce, t));
  }
  // The standard back curve overshoots by about 10 %.
  EXPECT_NEAR(outBackMax, 1.1f, 0.01f);
  EXPECT_NEAR(inBackMin, -0.1f, 0.01f);
  EXPECT_GE(bounceMin, 0);
  EXPECT_LE(bounceMax, 1.0001f);
  // Half way, OutQuad gives 1 - 0.5 * 0.5 = 0.75 and InQuad gives 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_EQ(Easing::kDefault, Ease::OutQuad);
}

TEST(TweenTimeline, SeeksDelayLoopsAndYoyoWithoutState) {
  TweenTimeline tl;
  tl.delay = 0.1f;
  tl.duration = 0.2f;
  tl.loops = 3;
  tl.loopType = LoopType::Yoyo;
  tl.ease = Ease::Linear;
  // The delay counts once, not per loop: 0.1 + 3 * 0.2 = 0.7.
  EXPECT_NEAR(tl.TotalDuration(), 0.7, 1e-6);
  // At 0.35 s, 0.25 s have passed since the delay: one whole loop and a quarter of the next. That
  // loop runs backwards, so the value is 1 - 0.25 = 0.75. From 0.7 s on, the loop stays at 2, the
  // last index, and the value at 1, because the third loop runs forwards.
  struct Case {
    double at;
    bool started, complete;
    int loop;
    float value;
  } cases[] = {
      {0.05, false, false, 0, 0},    {0.2, true, false, 0, 0.5f}, {0.35, true, false, 1, 0.75f},
      {0.45, true, false, 1, 0.25f}, {0.6, true, false, 2, 0.5f}, {0.7, true, true, 2, 1},
      {5.0, true, true, 2, 1},
  };
  // Seeking back and forth gives the same answers: nothing is remembered.
  for (int pass = 0; pass < 2; ++pass)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.at);
      TweenSample s = tl.At(c.at);
      EXPECT_EQ(s.started, c.started);
      EXPECT_EQ(s.complete, c.complete);
      EXPECT_EQ(s.loop, c.loop);
      EXPECT_NEAR(s.value, c.value, 1e-4);
    }
  tl.loops = -1;
  EXPECT_FALSE(tl.At(1000).complete);
}

TEST_F(TweenTest, EndsExactlyOnTheFrameItsTimeHasPassedWhateverTheSteps) {
  // The end falls on frame 4, 4, 12 and 2 of these lists. The last one jumps from 0.013 s to 0.313
  // s, so it also checks that a long frame does not overshoot the end value.
  const std::vector<std::vector<float>> stepLists = {
      {0.05f, 0.05f, 0.05f, 0.05f, 0.05f},
      {0.07f, 0.05f, 0.03f, 0.05f, 0.01f},
      std::vector<float>(14, 1.0f / 60),
      {0.013f, 0.3f},
  };
  for (const auto& steps : stepLists) {
    Node* n = MakeNode("n");
    int completedAt = -1;
    int frame = 0;
    Tween::LocalMoveX(n, 100, 0.2f).SetEase(Ease::Linear).OnComplete([&] { completedAt = frame; });
    double elapsed = 0;
    int expectedFrame = -1;
    for (float dt : steps) {
      ++frame;
      elapsed += dt;
      // Summed float steps can land a hair below 0.2, so the frame counts as the last one from
      // 1e-5 s before it.
      if (expectedFrame < 0 && elapsed >= 0.2 - 1e-5) expectedFrame = frame;
      app.Step(dt);
      if (expectedFrame < 0) {
        EXPECT_LT(n->localPosition.x, 100);
      }
    }
    EXPECT_EQ(completedAt, expectedFrame);
    EXPECT_EQ(n->localPosition.x, 100) << "the end value exactly";
    Node::Destroy(n);
    app.Step(0);
  }
}

TEST_F(TweenTest, SequenceGivesEveryItemItsShareOfAFrame) {
  Node* n = MakeNode("n");
  std::vector<float> calls;
  auto seq = Sequence::Create();
  seq.Append(Tween::LocalMoveX(n, 100, 0.2f).SetEase(Ease::Linear))
      .AppendCallback([&] { calls.push_back(n->localPosition.x); })
      .Append(Tween::LocalMoveY(n, 50, 0.2f).SetEase(Ease::Linear));
  app.Step(0.15f);
  EXPECT_FLOAT_EQ(n->localPosition.x, 75);
  app.Step(0.15f);  // crosses 0.2: the first tween ends, the callback runs, 0.1 s goes to the second
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], 100) << "the callback sees the finished move";
  EXPECT_EQ(n->localPosition.x, 100);
  // 0.3 s have run and the first tween took 0.2 of them, so the second is 0.1 s into its 0.2 s:
  // half of 50.
  EXPECT_NEAR(n->localPosition.y, 25, 1e-3);
  // Only 0.1 s of this frame is needed; the sequence ends at 0.4 s and is dropped.
  app.Step(0.15f);
  EXPECT_EQ(n->localPosition.y, 50);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceWithInsertCallbacksLoopsAndTagKill) {
  Node* a = MakeNode("a");
  Node* b = MakeNode("b");
  double now = 0;
  std::vector<std::pair<std::string, double>> events;
  // Makes a callback that records a name with the current `now`. The name is copied because the
  // parameter is gone by the time the callback runs, and `now` is advanced before each Step so
  // that a callback sees the time at the end of its frame.
  auto log = [&](std::string what) { return [&events, &now, what] { events.push_back({what, now}); }; };

  auto seq = Sequence::Create();
  seq.Append(Tween::LocalMoveX(a, 100, 0.2f).SetEase(Ease::Linear))
      .Insert(0.1f, Tween::Scale(a, 2, 0.2f).SetEase(Ease::Linear))
      .AppendCallback(log("end"))
      .InsertCallback(0.1f, log("mid"))
      .SetLoops(2)
      .SetId("keep")
      .OnComplete(log("complete"));
  // The inserted scale runs from 0.1 to 0.3 and so outlasts the appended move, which ends at 0.2.
  // The "end" callback, appended after that insert, therefore falls at 0.3. The length here is
  // that of one loop, not of both.
  EXPECT_FLOAT_EQ(seq.Duration(false), 0.3f);

  int killedCalls = 0, otherCallbacks = 0;
  auto other = Sequence::Create();
  other.Append(Tween::LocalMoveY(b, 100, 0.4f).SetEase(Ease::Linear))
      .InsertCallback(0.3f, [&] { ++otherCallbacks; })
      .SetId("seq")
      .OnComplete([&] { ++otherCallbacks; })
      .OnKill([&] { ++killedCalls; });

  // Four frames make 0.2 s: the move on `a` is done, its scale is 0.1 s into 0.2 s, and `b` is
  // half way through its 0.4 s.
  for (int i = 0; i < 4; ++i) {
    now += 0.05;
    app.Step(0.05f);
  }
  EXPECT_FLOAT_EQ(a->localPosition.x, 100);
  EXPECT_FLOAT_EQ(a->localScale.x, 1.5f) << "the inserted scale is half way";
  EXPECT_FLOAT_EQ(b->localPosition.y, 50);
  EXPECT_EQ(Tween::Kill("seq"), 1);
  EXPECT_EQ(killedCalls, 1);
  EXPECT_FALSE(other.IsActive());

  // The second loop starts at 0.3 from the start values.
  for (int i = 0; i < 3; ++i) {
    now += 0.05;
    app.Step(0.05f);
  }
  // At 0.35 s the second loop is 0.05 s old: a quarter of the move, and still before the insert at
  // 0.1, so the scale is back at its start value.
  EXPECT_NEAR(a->localPosition.x, 25, 1e-3);
  EXPECT_FLOAT_EQ(a->localScale.x, 1);
  for (int i = 0; i < 10; ++i) {
    now += 0.05;
    app.Step(0.05f);
  }
  ASSERT_EQ(events.size(), 5u);
  const char* names[] = {"mid", "end", "mid", "end", "complete"};
  // Each loop lasts 0.3 s, so the second pair comes 0.3 s after the first. The last "end" and
  // "complete" share a frame, and the callback inside the sequence must come first.
  const double times[] = {0.1, 0.3, 0.4, 0.6, 0.6};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(events[i].first, names[i]);
    EXPECT_NEAR(events[i].second, times[i], 1e-6) << names[i];
  }
  EXPECT_FLOAT_EQ(b->localPosition.y, 50) << "a killed sequence leaves its values where they were";
  // The sequence was killed at 0.2 s, before its callback at 0.3 and its end at 0.4, so neither
  // may run.
  EXPECT_EQ(otherCallbacks, 0);
  EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0);
}

TEST_F(TweenTest, NestedAndYoyoSequencesKeepTheirTimes) {
  Node* n = MakeNode("n");
  double now = 0;
  std::vector<std::pair<std::string, double>> events;
  auto log = [&](std::string what) { return [&events, &now, what] { events.push_back({what, now}); }; };
  auto inner = Sequence::Create();
  inner.Append(Tween::LocalMoveX(n, 100, 0.1f).SetEase(Ease::Linear))
      .AppendCallback(log("inner"))
      .SetLoops(2);
  Sequence::Create().AppendInterval(0.05f).Append(inner).AppendCallback(log("outer"));

  Node* m = MakeNode("m");
  Sequence::Create()
      .Append(Tween::LocalMoveX(m, 100, 0.2f).SetEase(Ease::Linear))
      .InsertCallback(0.1f, log("yoyo mid"))
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete(log("yoyo done"));
  std::vector<float> mx;
  for (int i = 0; i < 8; ++i) {
    now += 0.05;
    app.Step(0.05f);
    mx.push_back(m->localPosition.x);
  }
  // The inner sequence starts after the 0.05 interval and lasts 0.1 per loop, so it calls at 0.15
  // and 0.25, and the outer callback follows in that same frame. The yoyo callback at 0.1 is met
  // again on the way back: 0.2 + (0.2 - 0.1) = 0.3.
  const std::vector<std::pair<std::string, double>> expected = {{"yoyo mid", 0.1}, {"inner", 0.15},
                                                                {"inner", 0.25},   {"outer", 0.25},
                                                                {"yoyo mid", 0.3}, {"yoyo done", 0.4}};
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].first, expected[i].first);
    EXPECT_NEAR(events[i].second, expected[i].second, 1e-6) << expected[i].first;
  }
  const float back[] = {25, 50, 75, 100, 75, 50, 25, 0};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(mx[i], back[i], 1e-3) << i;
  EXPECT_EQ(n->localPosition.x, 100);
}

TEST_F(TweenTest, YoyoLoopsGoBackAndForth) {
  Node* n = MakeNode("n");
  int stepEnds = 0, completes = 0;
  Tween::LocalMoveX(n, 100, 0.2f)
      .SetEase(Ease::Linear)
      .SetLoops(3, LoopType::Yoyo)
      .OnStepComplete([&] { ++stepEnds; })
      .OnComplete([&] { ++completes; });
  // Each one-way pass counts as a loop, so three of them end at 100 after 0.6 s; the seventh step
  // checks that the value then stays there.
  const float expected[] = {50, 100, 50, 0, 50, 100, 100};
  for (float x : expected) {
    app.Step(0.1f);
    EXPECT_NEAR(n->localPosition.x, x, 1e-3);
  }
  EXPECT_EQ(stepEnds, 3);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
  Node* n = MakeNode("n");
  Node* other = MakeNode("other");
  auto* image = n->AddComponent<Image>();
  int moveDone = 0, scaleDone = 0, fadeDone = 0, kills = 0;
  Tween::LocalMove(n, {300, 200}, 1).OnComplete([&] { ++moveDone; }).OnKill([&] { ++kills; });
  Tween::Scale(n, 3, 1).OnComplete([&] { ++scaleDone; }).OnKill([&] { ++kills; });
  Tween::Fade(image, 0, 1).SetEase(Ease::Linear).OnComplete([&] { ++fadeDone; });
  Tween::LocalMoveX(other, 50, 1);
  app.Step(0.5f);

  // Both the move and the scale have the node as their target. Completing them puts the end values
  // in place at once and runs OnComplete as well as OnKill.
  EXPECT_EQ(Tween::KillTarget(n, true), 2);
  EXPECT_EQ(n->localPosition, Vec3(300, 200));
  EXPECT_EQ(n->localScale, Vec3(3, 3, 3));
  EXPECT_EQ(moveDone, 1);
  EXPECT_EQ(scaleDone, 1);
  EXPECT_EQ(kills, 2);
  EXPECT_TRUE(Tween::IsTweeningTarget(image)) << "the image's tween has its own target";
  EXPECT_TRUE(Tween::IsTweeningTarget(other));

  EXPECT_EQ(Tween::KillTarget(image), 1);
  // Without completing, the fade stops where it was, half way from 1 to 0, and the step below must
  // not move it further.
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  EXPECT_EQ(fadeDone, 0);
  app.Step(1);
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  EXPECT_EQ(other->localPosition.x, 50);
}

TEST_F(TweenTest, KeptSequenceRestartsFromItsStartValues) {
  Node* bg = MakeNode("bg");
  auto* group = bg->AddComponent<CanvasGroup>();
  int completes = 0;
  auto seq = Sequence::Create();
  seq.Append(Tween::LocalMoveY(bg, 200, 1.5f).SetEase(Ease::Linear))
      .Join(Tween::Fade(group, 0, 1.5f).SetEase(Ease::Linear))
      .SetAutoKill(false)
      .SetId("float")
      .OnComplete([&] { ++completes; });
  // This runs 2 s, past the 1.5 s length. Without auto-kill the sequence stays active but no
  // longer plays, which is what lets Restart work below.
  Run(4, 0.5f);
  EXPECT_EQ(bg->localPosition.y, 200);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_TRUE(seq.IsActive());
  EXPECT_FALSE(seq.IsPlaying());
  EXPECT_EQ(completes, 1);

  seq.Restart();
  // Restart puts the start values back straight away, before any frame has run.
  EXPECT_EQ(bg->localPosition.y, 0);
  EXPECT_EQ(group->alpha, 1);
  Run(3, 0.25f);
  // 0.75 s of 1.5 s is half way for both joined tweens.
  EXPECT_NEAR(bg->localPosition.y, 100, 1e-3);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-5);
  Run(3, 0.25f);
  EXPECT_EQ(bg->localPosition.y, 200);
  EXPECT_EQ(completes, 2);

  // With auto-kill (the default) a finished tween is gone and cannot restart.
  auto once = Tween::LocalMoveX(bg, 10, 0.1f);
  app.Step(0.1f);
  once.Restart();
  EXPECT_FALSE(once.IsActive());
}

TEST_F(TweenTest, UnscaledTweenIgnoresTimeScale) {
  Node* scaled = MakeNode("scaled");
  Node* unscaled = MakeNode("unscaled");
  Tween::LocalMoveX(scaled, 100, 0.4f).SetEase(Ease::Linear);
  Tween::LocalMoveX(unscaled, 100, 0.4f).SetEase(Ease::Linear).SetUnscaled();
  app.timeScale = 0;
  Run(2, 0.1f);
  EXPECT_EQ(scaled->localPosition.x, 0);
  EXPECT_NEAR(unscaled->localPosition.x, 50, 1e-3);
  app.timeScale = 0.5f;
  Run(2, 0.1f);
  // The scaled tween gained nothing at scale 0 and 2 * 0.1 * 0.5 = 0.1 s of its 0.4 s now, a
  // quarter; the unscaled one has had the full 0.4 s.
  EXPECT_NEAR(scaled->localPosition.x, 25, 1e-3);
  EXPECT_EQ(unscaled->localPosition.x, 100);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
  Node* parent = MakeNode("parent");
  Node* n = parent->CreateChild("n");
  auto* image = n->AddComponent<Image>();
  int callbacks = 0;
  auto count = [&] { ++callbacks; };
  Tween::LocalMoveX(n, 100, 1).OnComplete(count).OnKill(count);
  Tween::Fade(image, 0, 1).OnComplete(count).OnKill(count);
  Tween::Scale(parent, 2, 1).OnComplete(count);
  auto seq = Sequence::Create();
  seq.Append(Tween::LocalMoveY(n, 10, 0.2f)).AppendInterval(0.5f).AppendCallback(count).OnKill(count);
  Node* survivor = MakeNode("survivor");
  Tween::LocalMoveX(survivor, 100, 1);
  app.Step(0.3f);
  // Four tweens and one sequence. The move inside the sequence is not counted by itself.
  EXPECT_EQ(TweenManager::Instance().ActiveCount(), 5);

  // Destroying the parent takes the child and its image along. The sequence's own move ended at
  // 0.2 s and it is now in its interval, but it must still go with its target: the callback due at
  // 0.7 s may not run. Nor may any OnComplete or OnKill.
  Node::Destroy(parent);
  // Stepping on past the free: a tween that touched the node now would be a use after free.
  Run(10, 0.2f);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(survivor->localPosition.x, 100);
}

TEST_F(TweenTest, TweenMadeDuringAFrameCountsFromTheNextOne) {
  // Makes its tween from inside a component's update, once. `out` is borrowed, so the handle it
  // points to must outlive that update.
  struct Starter : Component {
    Tween* out;
    bool done = false;
    explicit Starter(Tween* o) : out(o) {}
    void Update(float) override {
      if (done) return;
      done = true;
      *out = Tween::LocalMoveX(node(), 100, 0.2f).SetEase(Ease::Linear);
    }
  };
  Tween t;
  Node* n = MakeNode("n");
  n->AddComponent<Starter>(&t);
  app.Step(0.05f);  // Start runs and makes the tween inside this frame
  ASSERT_TRUE(t.IsActive());
  EXPECT_EQ(n->localPosition.x, 0);
  // 0.15 s of 0.2 s gives 75. Had the frame that made the tween counted too, it would already
  // stand at 100.
  Run(3, 0.05f);
  EXPECT_NEAR(n->localPosition.x, 75, 1e-3);
  app.Step(0.05f);
  EXPECT_EQ(n->localPosition.x, 100);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, PunchAndShakeReturnToTheStart) {
  Node* n = MakeNode("n");
  n->localScale = {1, 1, 1};
  float maxY = 1;
  Tween::PunchScale(n, {0, 1.5f, 1}, 0.5f, 0, 0).SetEase(Ease::Linear).OnUpdate([&] {
    maxY = std::max(maxY, n->localScale.y);
    EXPECT_GE(n->localScale.y, 1) << "no elasticity: never below the start";
  });
  Run(10, 0.05f);
  // The peak is the start plus the punch, 1 + 1.5, and one of the frames has to land on it.
  EXPECT_NEAR(maxY, 2.5f, 1e-3);
  EXPECT_EQ(n->localScale, Vec3(1, 1, 1));

  // Runs one shake on a new node and returns the position at each update. The callback holds
  // references to locals, so the shake must be over before this returns: 25 frames make 1.25 s for
  // a shake of 1 s.
  auto shakePath = [&](uint64_t seed) {
    Random::Seed(seed);
    Node* s = MakeNode("s");
    s->localPosition = {10, 20};
    std::vector<Vec3> path;
    Tween::ShakePosition(s, 1, {10, 10, 0}, 10, 90, false, true).OnUpdate([&] {
      path.push_back(s->localPosition);
      // The 0.001 over the strength of 10 leaves room for float rounding.
      EXPECT_LE(std::abs(s->localPosition.x - 10), 10.001f);
      EXPECT_LE(std::abs(s->localPosition.y - 20), 10.001f);
    });
    Run(25, 0.05f);
    EXPECT_EQ(s->localPosition, Vec3(10, 20)) << "a shake ends where it started";
    return path;
  };
  auto first = shakePath(7);
  auto again = shakePath(7);
  // One update for each 0.05 s frame of the 1 s shake; the five frames after it add none.
  ASSERT_EQ(first.size(), 20u);
  EXPECT_EQ(first, again) << "a seeded shake repeats";
  bool moved = false;
  // Two paths that never left the start would be equal as well, so at least one point has to
  // differ from it.
  for (auto& p : first) moved |= (p != Vec3(10, 20));
  EXPECT_TRUE(moved);
}

TEST_F(TweenTest, ValueTweensRoundIntsAndLandOnTheEnd) {
  int score = 0;
  std::vector<int> shown;
  Tween::Int([&] { return score; },
             [&](int v) {
               score = v;
               shown.push_back(v);
             },
             1234, 0.75f);
  float fill = 1;
  Tween::Float([&] { return fill; }, [&](float v) { fill = v; }, 0, 0.5f)
      .SetEase(Ease::Linear)
      .SetDelay(0.25f);
  Run(4, 0.15f);
  EXPECT_LT(score, 1234);
  // 0.35 s of the 0.5 s have run after the delay, so 1 - 0.7 = 0.3 is left.
  EXPECT_NEAR(fill, 0.3f, 1e-4) << "0.6 s in, 0.25 s of it delay";
  // Brings the total to 0.75 s, the end of both: the int tween's duration, and the float tween's
  // delay plus duration.
  app.Step(0.15f);
  EXPECT_EQ(score, 1234);
  EXPECT_EQ(shown.back(), 1234);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
  EXPECT_EQ(fill, 0);
}

TEST_F(TweenTest, KillWithCompleteRunsTheRestOfASequence) {
  Node* n = MakeNode("n");
  std::vector<std::string> calls;
  Sequence::Create()
      .Append(Tween::LocalMoveX(n, 100, 0.5f))
      .AppendCallback([&] { calls.push_back("half"); })
      .Append(Tween::Scale(n, 0.5f, 0.5f))
      .SetId("clickEft")
      .OnComplete([&] { calls.push_back("complete"); })
      .OnKill([&] { calls.push_back("kill"); });
  auto endless = Sequence::Create().Append(Tween::LocalMoveY(n, 10, 0.5f)).SetLoops(-1).SetId("clickEft");
  app.Step(0.1f);
  // The count takes in both sequences with this id, the endless one too.
  EXPECT_EQ(Tween::Kill("clickEft", true), 2);
  EXPECT_EQ(n->localPosition.x, 100);
  EXPECT_EQ(n->localScale, Vec3(0.5f, 0.5f, 0.5f));
  // Completing early runs what was still to come in order: the callback between the tweens, then
  // OnComplete, then OnKill. The scale had not begun and still reaches its end value.
  EXPECT_EQ(calls, (std::vector<std::string>{"half", "complete", "kill"}));
  EXPECT_FALSE(endless.IsActive()) << "an endless loop cannot complete but is killed";
}

TEST_F(TweenTest, SequenceRefusesTweensItCannotOwn) {
  Node* n = MakeNode("n");
  LogCapture log;
  auto running = Tween::LocalMoveX(n, 10, 1);
  app.Step(0.1f);
  auto seq = Sequence::Create();
  seq.Append(running).Append(Tween{});
  // One warning for the tween that has already run for a frame and one for the empty handle; as
  // neither was added, the sequence's length stays 0.
  EXPECT_EQ(log.Count(LogLevel::Warning, "sequence"), 2);
  EXPECT_FLOAT_EQ(seq.Duration(), 0);
  EXPECT_TRUE(running.IsPlaying()) << "a refused tween keeps running on its own";
  // A nested tween ignores its own controls.
  auto inner = Tween::LocalMoveY(n, 10, 1);
  Sequence::Create().Append(inner);
  // Once appended, the tween belongs to the sequence, so a kill through its own handle has no
  // effect.
  inner.Kill();
  EXPECT_TRUE(inner.IsActive());
}

}  // namespace
