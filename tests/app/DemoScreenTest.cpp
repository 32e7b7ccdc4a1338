/*
 * Builds preview demos by name under the root of a headless App and checks the nodes they make.
 * The tweens demo is then stepped by hand in fixed frames, so what has moved or finished depends
 * on the number of steps, not on real time. An unknown name must be refused with a logged error.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/preview/DemoScreen.h"
#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

TEST(DemoScreen, TweensDemoShowsEasingsSideBySideAndASkeleton) {
  Clock::SetNowMs(1'700'000'000'000);
  App app({.headless = true});
  ASSERT_TRUE(bm::DemoScreen::Build("tweens", app.root()));
  Node* canvas = app.root()->Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_NE(canvas->GetComponent<Canvas>(), nullptr);

  Node* rows = canvas->Find("rows");
  ASSERT_NE(rows, nullptr);
  ASSERT_GE(rows->childCount(), 8);
  for (const char* name : {"Linear", "OutQuad", "OutBack", "OutBounce", "OutElastic"}) {
    Node* row = rows->Find(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->Find("label")->GetComponent<Text>()->text, name);
    EXPECT_NE(row->Find("box")->GetComponent<Image>(), nullptr);
  }

  // 60 frames at 120 Hz: every box is part way along, each easing somewhere else.
  const float startX = rows->Find("Linear/box")->localPosition.x;
  for (int i = 0; i < 60; ++i) app.Step(1.0f / 120);
  // Positions are cut to whole units, so two curves less than a unit apart may count as one. The
  // check below allows one such tie: 8 rows need at least 7 different positions.
  std::set<int> positions;
  for (const auto& row : rows->children()) {
    float x = row->Find("box")->localPosition.x;
    // The start of the Linear box stands for every row, which holds only while all boxes start at
    // the same x.
    EXPECT_NE(x, startX) << row->name;
    positions.insert(static_cast<int>(x));
  }
  EXPECT_GE(positions.size(), rows->children().size() - 1) << "the curves tell apart";
  EXPECT_TRUE(Tween::IsTweening("demoSquash"));

  Node* sparkle = canvas->Find("sparkle");
  ASSERT_NE(sparkle, nullptr);
  auto* skeleton = sparkle->GetComponent<SkeletonAnimation>();
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->AnimationName(), "burst");
  // 24 more frames add 0.2 s to the 0.5 s already run. The burst must still be playing at 0.5 s
  // and be over by 0.7 s.
  for (int i = 0; i < 24; ++i) app.Step(1.0f / 120);
  EXPECT_EQ(skeleton->AnimationName(), "idle") << "the burst has played and the idle loop follows";
  // Undoes the fixed time set at the top of the test.
  Clock::UseSystemClock();
}

TEST(DemoScreen, UnknownDemoIsRefused) {
  App app({.headless = true});
  // Made before Build, so that it is listening when the error is logged.
  LogCapture log;
  EXPECT_FALSE(bm::DemoScreen::Build("fireworks", app.root()));
  EXPECT_EQ(log.Count(LogLevel::Error, "unknown demo \"fireworks\""), 1);
  EXPECT_EQ(app.root()->childCount(), 0);
}
