// The menu's decoration rests under other windows, and decorative loops move
// at their own, lower rate: fewer frames to draw on a screen left alone.
#include <cmath>
#include <functional>
#include <vector>

#include "DrawFixture.h"
#include "MenuFixture.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "meta/DrawWheel.h"
#include "meta/DrawWindow.h"

namespace bm {
namespace {

using test::DrawTest;
using test::MenuTest;

// Where the start button (unless left out) and every part of the sparkles stand now.
std::vector<float> Pose(const MenuWindow& menu, bool button = true) {
  std::vector<float> pose;
  auto add = [&](const engine::Node& n) {
    for (float v : {n.localPosition.x, n.localPosition.y, n.localScale.x, n.localScale.y, n.localRotation})
      pose.push_back(v);
    if (const auto* img = n.GetComponent<engine::Image>()) pose.push_back(img->color.a);
  };
  if (button && menu.startBtn) add(*menu.startBtn);
  std::function<void(const engine::Node&)> walk = [&](const engine::Node& n) {
    add(n);
    for (const auto& c : n.children()) walk(*c);
  };
  if (menu.menuEffect) walk(*menu.menuEffect);
  return pose;
}

TEST_F(MenuTest, TheBreathAndSparklesRestOnlyWhileAWindowStandsOverTheMenu) {
  struct Case {
    const char* what;
    std::function<void()> open, close;
    bool rests;
  } cases[] = {
      {"the settings", [] { WindowManager::instance().ShowWindow(WindowType::SettingWindow); },
       [] { WindowManager::instance().HideWindow(WindowType::SettingWindow); }, true},
      {"a floating message", [] { WindowManager::instance().ShowFloatMsg("hello"); }, [] {}, false},
  };
  ASSERT_NE(Menu().startBtn, nullptr);
  ASSERT_NE(Menu().menuEffect, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> before = Pose(Menu());
    Frames(0.3f);
    EXPECT_NE(Pose(Menu()), before) << "the menu breathes and sparkles";
    EXPECT_FALSE(Menu().decorationResting);
    c.open();
    Frames(0.1f);
    before = Pose(Menu());
    Frames(0.5f);
    EXPECT_EQ(Pose(Menu()) == before, c.rests);
    EXPECT_EQ(Menu().decorationResting, c.rests);
    c.close();
    Frames(0.1f);
    before = Pose(Menu());
    Frames(0.3f);
    EXPECT_NE(Pose(Menu()), before) << "back on top, it moves again";
    EXPECT_FALSE(Menu().decorationResting);
  }
}

TEST_F(MenuTest, LeftAloneHalfAMinuteTheDecorationRestsUntilTheNextInput) {
  ASSERT_NE(Menu().menuEffect, nullptr);
  Frames(static_cast<float>(DecorationClock::kRestAfter) - 2);
  std::vector<float> before = Pose(Menu());
  Frames(0.5f);
  EXPECT_NE(Pose(Menu()), before) << "not yet";
  Frames(2);
  before = Pose(Menu());
  Frames(1);
  EXPECT_EQ(Pose(Menu()), before);
  EXPECT_TRUE(Menu().decorationResting);
  PushMotion({200, 300});
  Frames(0.3f);
  EXPECT_NE(Pose(Menu()), before) << "a touch wakes it";
  EXPECT_FALSE(Menu().decorationResting);
}

// Frames of 120 in a second at 120 frames a second in which `pose` changed.
int Moves(const std::function<std::vector<float>()>& pose, const std::function<void()>& frame) {
  int moves = 0;
  std::vector<float> last = pose();
  for (int i = 0; i < 120; ++i) {
    frame();
    std::vector<float> now = pose();
    moves += now != last;
    last = std::move(now);
  }
  return moves;
}

TEST_F(MenuTest, TheSparklesMove30TimesASecondAndTheButtonBreathesEveryFrame) {
  ASSERT_NE(Menu().menuEffect, nullptr);
  EXPECT_EQ(Moves([] { return Pose(Menu(), false); }, [this] { Frame(1.0f / 120); }), 30);
  EXPECT_EQ(
      Moves([] { return std::vector<float>{Menu().startBtn->localScale.x}; }, [this] { Frame(1.0f / 120); }),
      120);
}

// The idle wheel moves on one frame in four at 120 frames a second, and as far
// in a second as it did moving every frame.
TEST_F(DrawTest, TheIdleWheelTurns30TimesASecondAtItsOwnSpeed) {
  OpenWheel();
  engine::Node* wheel = Wheel().itemParent;
  ASSERT_NE(wheel, nullptr);
  ASSERT_FALSE(Wheel().isOpreate);
  int moves = 0;
  float turned = 0, last = wheel->localRotation;
  for (int i = 0; i < 120; ++i) {
    Frame(1.0f / 120);
    float step = wheel->localRotation - last;
    if (step > 180) step -= 360;
    if (step < -180) step += 360;
    moves += step != 0;
    turned += step;
    last = wheel->localRotation;
  }
  EXPECT_EQ(moves, 30);
  EXPECT_NEAR(turned, DrawWheel::kIdleSpeed, std::fabs(DrawWheel::kIdleSpeed) / 30 + 0.01f);
}

// Where every part of a window stands and how see-through it is now.
std::vector<float> TreePose(const engine::Node& root) {
  std::vector<float> pose;
  std::function<void(const engine::Node&)> walk = [&](const engine::Node& n) {
    for (float v : {n.localPosition.x, n.localPosition.y, n.localScale.x, n.localScale.y, n.localRotation})
      pose.push_back(v);
    if (const auto* img = n.GetComponent<engine::Image>()) pose.push_back(img->color.a);
    for (const auto& c : n.children()) walk(*c);
  };
  walk(root);
  return pose;
}

// The lights blink on the turn's steps, so the window as a whole changes 30
// times a second, not more; and left alone, all of it rests.
TEST_F(DrawTest, TheWheelsLightsBlinkOnTheTurnsStepsAndRestWithIt) {
  OpenWheel();
  const engine::Node* window = Wheel().View();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->Find("rotate/lights"), nullptr);
  const auto lights = [window] { return TreePose(*window->Find("rotate/lights")); };
  const auto frame = [this] { Frame(1.0f / 120); };
  EXPECT_GT(Moves(lights, frame), 0) << "the lights blink";
  EXPECT_EQ(Moves([window] { return TreePose(*window); }, frame), 30);
  Frames(static_cast<float>(DecorationClock::kRestAfter));
  EXPECT_EQ(Moves([window] { return TreePose(*window); }, frame), 0) << "left alone, nothing moves";
}

// A step of the idle turn draws again only the box of the wheel's round
// disc (with its drop shadow), with what turns on it, not the box of the
// disc's turned corners.
TEST_F(DrawTest, AStepOfTheIdleWheelRedrawsOnlyTheDiscsCircle) {
  OpenWheel();
  engine::Renderer& r = *app_->renderer();
  const auto* disc = Wheel().itemParent ? Wheel().itemParent->Find("disc") : nullptr;
  ASSERT_NE(disc, nullptr);
  const auto* image = disc->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  // Settled: the window's still layer stands, and every frame keeps the last.
  for (int i = 0; i < 120; ++i) {
    Frame(1.0f / 120);
    r.DrawIfChanged(*app_->root());
  }
  const engine::Vec3 centre = r.viewport().DesignToScreen(disc->position());
  const float reach = image->size.x * 0.5f * r.viewport().Scale() + 6;
  int steps = 0;
  for (int i = 0; i < 12; ++i) {
    Frame(1.0f / 120);
    if (!r.DrawIfChanged(*app_->root())) continue;
    ASSERT_TRUE(r.lastFrame().partial);
    ++steps;
    for (const SDL_Rect& a : r.lastAreas()) {
      EXPECT_GE(a.x, centre.x - reach);
      EXPECT_GE(a.y, centre.y - reach);
      EXPECT_LE(a.x + a.w, centre.x + reach);
      EXPECT_LE(a.y + a.h, centre.y + reach);
    }
  }
  EXPECT_EQ(steps, 3) << "the turn steps 30 times a second";
}

}  // namespace
}  // namespace bm
