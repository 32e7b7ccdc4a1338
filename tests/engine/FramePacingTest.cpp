/*
 * Tests when a frame is waited for and when it is drawn at all. The pacer tests run on made-up
 * time: EndFrame is driven through a fake clock that sleeping moves forward, and FrameDue is
 * handed its time points directly. The renderer tests draw a small offscreen scene until it stands
 * still, change one thing and look at what DrawIfChanged returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/App.h"
#include "engine/core/FramePacer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// A pacer on a hand-driven clock: sleeping moves the clock, nothing waits.
struct FakeClock {
  FramePacer::Clock::time_point t{};
  int sleeps = 0;
  // The callbacks hold a pointer to this clock, so it must stay alive and in place for as long as
  // the pacer is called.
  void Attach(FramePacer& p) {
    p.now = [this] { return t; };
    p.sleepUntil = [this](FramePacer::Clock::time_point until) {
      ++sleeps;
      // A deadline already past leaves the time alone, so the clock never runs backwards, but the
      // call still counts as a sleep.
      if (until > t) t = until;
    };
  }
};

TEST(FramePacer, SleepsOutTheFrameUnlessTheDisplayAlreadyWaited) {
  struct Case {
    const char* what;
    bool vsync, presented;
    std::chrono::microseconds work;  // what each frame takes before EndFrame
    bool sleeps;
  } cases[] = {
      {"no vsync, a quick frame", false, true, 2ms, true},
      {"no vsync, nothing drawn", false, false, 100us, true},
      {"vsync that waited for the refresh", true, true, 8ms, false},
      {"vsync that came back at once", true, true, 1ms, true},
      {"vsync, nothing drawn", true, false, 100us, true},
      {"a frame slower than the rate", false, true, 12ms, false},
  };
  // 10 ms, cast to the clock's own ticks because the frame lengths below are compared exactly.
  const auto period = std::chrono::duration_cast<FramePacer::Clock::duration>(1.0s / 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FramePacer pacer;
    FakeClock clock;
    clock.Attach(pacer);
    pacer.SetRate(100);
    pacer.SetVsync(c.vsync);
    // Ends one frame before the measured ones. Its sleeps count too, so the cases that expect none
    // need this call not to sleep either.
    pacer.EndFrame(true);
    for (int frame = 0; frame < 5; ++frame) {
      const auto start = clock.t;
      // The work is the only time that passes outside a sleep: 2 ms of work must be slept out to
      // 10 ms, while 12 ms stays 12 ms.
      clock.t += c.work;
      const auto end = pacer.EndFrame(c.presented);
      EXPECT_EQ(end, clock.t);
      if (c.sleeps)
        EXPECT_EQ(end - start, period) << "frame " << frame;
      else
        EXPECT_EQ(end - start, std::chrono::duration_cast<FramePacer::Clock::duration>(c.work));
    }
    EXPECT_EQ(clock.sleeps > 0, c.sleeps);
  }
}

TEST(FramePacer, ALateFrameLeavesNoDebtAndNoRateMeansNoSleep) {
  FramePacer pacer;
  FakeClock clock;
  clock.Attach(pacer);
  pacer.SetRate(100);
  pacer.EndFrame(true);
  clock.t += 250ms;  // a stall of 25 frames
  pacer.EndFrame(true);
  // The next quick frame is paced again instead of rushing to catch up.
  const auto start = clock.t;
  clock.t += 1ms;
  // 1 ms of work and 9 ms of sleep. Were the stall still owed, the frame would end after 1 ms.
  EXPECT_EQ(pacer.EndFrame(true) - start, 10ms);

  pacer.SetRate(0);
  // The paced frames above have slept, so the count starts again for the check without a rate.
  clock.sleeps = 0;
  clock.t += 1ms;
  pacer.EndFrame(false);
  EXPECT_EQ(clock.sleeps, 0);
}

// A browser calls the loop on every refresh of its display and cannot sleep:
// a display faster than the rate skips calls, one at or below it skips none,
// and a stall leaves no frames owed.
TEST(FramePacer, ADisplayDrivenLoopRunsAtMostTheRate) {
  struct Case {
    int refreshHz;
    int rate;
  } cases[] = {{60, 120}, {120, 120}, {144, 120}, {240, 120}, {360, 120}, {60, 30}, {75, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.refreshHz) + " Hz display at " + std::to_string(c.rate) + " frames/s");
    FramePacer pacer;
    pacer.SetRate(c.rate);
    const auto refresh = std::chrono::duration_cast<FramePacer::Clock::duration>(1.0s / c.refreshHz);
    FramePacer::Clock::time_point t{};
    int frames = 0;
    // Ten seconds of refreshes, each asking once whether a frame is due; at 60 Hz that is 600
    // calls.
    for (int call = 0; call < c.refreshHz * 10; ++call, t += refresh) frames += pacer.FrameDue(t) ? 1 : 0;
    const double perSecond = frames / 10.0;
    // The 0.1 allows one extra frame in the ten seconds, such as the one due at time zero.
    EXPECT_LE(perSecond, c.rate + 0.1);
    if (c.refreshHz <= c.rate) {
      EXPECT_EQ(frames, c.refreshHz * 10);
    } else {
      // Every skipped call is one that came too soon: never below two thirds of the rate.
      EXPECT_GE(perSecond, c.rate * 2 / 3.0);
    }
  }
  FramePacer pacer;
  pacer.SetRate(100);
  FramePacer::Clock::time_point t{};
  EXPECT_TRUE(pacer.FrameDue(t));
  t += 500ms;  // a hidden tab
  EXPECT_TRUE(pacer.FrameDue(t));
  // 500 ms is 50 periods, yet only one frame was due for it; the next comes a full period later.
  EXPECT_FALSE(pacer.FrameDue(t + 1ms));
  EXPECT_TRUE(pacer.FrameDue(t + 10ms));
  pacer.SetRate(0);
  // The same moment as the call before, which took its frame: with rate 0 no time has to pass.
  EXPECT_TRUE(pacer.FrameDue(t + 10ms));
}

// An offscreen window with a few things that may or may not change.
struct ChangeScene {
  // 450 x 1000 pixels show the 720 x 1600 design at 0.625 pixels per unit, so taking 8 units off
  // the bar is 5 pixels and 0.01 units is far below one.
  App app{{.offscreen = true, .windowWidth = 450, .windowHeight = 1000}};
  Node* canvas = nullptr;
  Image* bar = nullptr;
  Text* label = nullptr;
  Node* box = nullptr;
  CanvasGroup* group = nullptr;
  Node* maskNode = nullptr;

  ChangeScene() {
    // ASSERT macros return from the function and cannot be used in a constructor, so a failed Init
    // is recorded and construction goes on.
    EXPECT_TRUE(app.Init());
    canvas = app.root()->CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    Node* bg = canvas->CreateChild("bg");
    bg->AddComponent<Image>()->size = {720, 1600};
    Node* barNode = canvas->CreateChild("bar");
    bar = barNode->AddComponent<Image>();
    bar->size = {600, 20};
    bar->color = Color(0, 1, 0);
    Node* labelNode = canvas->CreateChild("label");
    labelNode->localPosition = {0, 300};
    label = labelNode->AddComponent<Text>();
    label->text = "12";
    Node* groupNode = canvas->CreateChild("group");
    group = groupNode->AddComponent<CanvasGroup>();
    // The mask hangs under the group and the box under the mask, so the group's alpha and the
    // mask's clip both reach the box, and each can be changed on its own.
    maskNode = groupNode->CreateChild("mask");
    maskNode->AddComponent<Mask>()->size = {200, 200};
    box = maskNode->CreateChild("box");
    auto* boxImage = box->AddComponent<Image>();
    boxImage->size = {100, 100};
    boxImage->color = Color(1, 0, 0);
  }
  // Returns whether a frame was drawn; a false result means the picture was found unchanged.
  bool Draw() { return app.renderer()->DrawIfChanged(*app.root()); }
};

TEST(Renderer, DrawsAFrameOnlyWhenSomethingOnScreenChanged) {
  struct Case {
    const char* what;
    std::function<void(ChangeScene&)> change;
    bool draws;
  } cases[] = {
      {"nothing", [](ChangeScene&) {}, false},
      {"a node moves", [](ChangeScene& s) { s.box->localPosition.x += 3; }, true},
      {"a node turns", [](ChangeScene& s) { s.box->localRotation = 10; }, true},
      {"a text changes", [](ChangeScene& s) { s.label->text = "13"; }, true},
      {"a text changes colour", [](ChangeScene& s) { s.label->color.g = 0.5f; }, true},
      {"a picture fades", [](ChangeScene& s) { s.bar->color.a = 0.5f; }, true},
      {"a group fades", [](ChangeScene& s) { s.group->alpha = 0.9f; }, true},
      {"a bar shrinks by pixels", [](ChangeScene& s) { s.bar->size.x -= 8; }, true},
      {"a bar shrinks by a hundredth of a pixel", [](ChangeScene& s) { s.bar->size.x -= 0.01f; }, false},
      {"a fill moves its edge", [](ChangeScene& s) { s.bar->fillAmount = 0.5f; }, true},
      {"a mask moves over a still child",
       [](ChangeScene& s) {
         // The two shifts cancel, so the box stays where it was on screen and only its clip moves.
         // The box spans -50 to 50 and the mask now -60 to 140, so the box is still wholly inside:
         // a moved clip counts as a change by itself.
         s.maskNode->localPosition.x += 40;
         s.box->localPosition.x -= 40;
       },
       true},
      {"a node hides", [](ChangeScene& s) { s.box->SetActive(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new scene for each case, so no change carries over into the next.
    ChangeScene scene;
    EXPECT_TRUE(scene.Draw());  // the first frame always shows
    // Shows the scene at rest before the change, so that a frame drawn afterwards can be put down
    // to the change alone.
    EXPECT_FALSE(scene.Draw());
    c.change(scene);
    EXPECT_EQ(scene.Draw(), c.draws);
    EXPECT_FALSE(scene.Draw());  // and then it stands still again
  }
}

TEST(Renderer, AForcedFrameDrawsEvenWhenNothingChanged) {
  ChangeScene scene;
  scene.Draw();
  EXPECT_FALSE(scene.Draw());
  // The second argument forces the frame; the unforced call just before it drew nothing from the
  // same scene.
  EXPECT_TRUE(scene.app.renderer()->DrawIfChanged(*scene.app.root(), true));
}

}  // namespace
