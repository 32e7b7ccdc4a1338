/*
 * Checks how a slider turns pointer positions and assigned values into its value, its change
 * notices and the layout of its fill and handle. The input tests push real SDL mouse events at an
 * offscreen window and let a frame consume them, while the value test sets values directly in a
 * headless app. Both use the same 400 wide track centred on its node, so it runs from -200 to 200
 * and the expected positions are shares of that span. The input singleton and the SDL event queue
 * outlive a test, so the fixture clears them around each one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace {

// A 400 x 40 track with a fill and a handle, the way view files build one.
Slider* MakeSlider(Node* parent, std::vector<float>* changes = nullptr) {
  Node* n = parent->CreateChild("slider");
  auto* track = n->AddComponent<Image>();
  track->size = {400, 40};
  // Track and handle both take the pointer, so a press on either can reach the slider; the fill is
  // left out.
  track->raycastTarget = true;
  Node* fill = n->CreateChild("fill");
  fill->AddComponent<Image>()->size = {0, 30};
  Node* handle = n->CreateChild("handle");
  auto* knob = handle->AddComponent<Image>();
  knob->size = {40, 40};
  knob->raycastTarget = true;
  auto* s = n->AddComponent<Slider>();
  // Only the pointer is captured, so the vector must be alive whenever the value changes.
  if (changes) s->onValueChanged = [changes](float v) { changes->push_back(v); };
  return s;
}

float FillWidth(Slider* s) { return s->node()->Find("fill")->GetComponent<Image>()->size.x; }
Vec3 FillPos(Slider* s) { return s->node()->Find("fill")->localPosition; }
Vec3 HandlePos(Slider* s) { return s->node()->Find("handle")->localPosition; }

class SliderInput : public ::testing::Test {
 protected:
  std::unique_ptr<App> app;
  Uint32 windowId = 0;
  void SetUp() override {
    app = std::make_unique<App>(AppOptions{.offscreen = true, .windowWidth = 450, .windowHeight = 1000});
    ASSERT_TRUE(app->Init());
    Input::Instance().Reset();
    windowId = SDL_GetWindowID(app->renderer()->window());
    // Drops events queued while the window was opening, so that a frame sees only what the test
    // pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    Input::Instance().Reset();
    app.reset();
  }
  // Design x (a multiple of 8 maps to a whole pixel) on the row y = 0.
  void Push(Uint32 type, float designX) {
    SDL_Event e{};
    // Design x runs from -360 to 360 over 450 pixels, which is 0.625 pixels per unit: -104 becomes
    // 256 * 0.625 = 160. Row 500 is the middle of the 1000 pixel window.
    int x = int((designX + 360) * 0.625f), y = 500;
    if (type == SDL_MOUSEMOTION) {
      e.type = type;
      e.motion.windowID = windowId;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.type = type;
      e.button.windowID = windowId;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  void Frame() { app->Step(1.0f / 60); }
};

TEST_F(SliderInput, PressAndDragSetTheValueAndMoveFillAndHandle) {
  std::vector<float> changes;
  Slider* s = MakeSlider(app->root(), &changes);
  Frame();

  Push(SDL_MOUSEBUTTONDOWN, -104);  // 96 of 400 from the left end
  Frame();
  EXPECT_FLOAT_EQ(s->value(), 0.24f);
  Push(SDL_MOUSEMOTION, -96);  // one pixel: a slider follows without a threshold
  Frame();
  EXPECT_FLOAT_EQ(s->value(), 0.26f);
  Push(SDL_MOUSEMOTION, 96);
  Push(SDL_MOUSEMOTION, 400);  // past the end
  Push(SDL_MOUSEBUTTONUP, 400);
  Frame();
  EXPECT_FLOAT_EQ(s->value(), 1.0f);
  // Both moves pushed before the last frame are reported, so queued events are handled one by one:
  // 296 / 400 is 0.74, and 600 / 400 is held to 1. The release at the same place adds nothing.
  EXPECT_EQ(changes, (std::vector<float>{0.24f, 0.26f, 0.74f, 1.0f}));
  EXPECT_FLOAT_EQ(FillWidth(s), 400);
  EXPECT_FLOAT_EQ(FillPos(s).x, 0);
  EXPECT_FLOAT_EQ(HandlePos(s).x, 200);

  struct Case {
    const char* name;
    std::function<void()> lock, unlock;
  };
  // Each lock has an unlock that undoes it, so the cases do not build on each other.
  std::vector<Case> locks = {
      {"not interactable", [&] { s->interactable = false; }, [&] { s->interactable = true; }},
      {"group not interactable", [&] { app->root()->AddComponent<CanvasGroup>()->interactable = false; },
       [&] { app->root()->RemoveComponent(app->root()->GetComponent<CanvasGroup>()); }},
  };
  for (auto& c : locks) {
    SCOPED_TRACE(c.name);
    c.lock();
    // Unlocked, this press and drag would set 0.24 and then 0.5.
    Push(SDL_MOUSEBUTTONDOWN, -104);
    Push(SDL_MOUSEMOTION, 0);
    Push(SDL_MOUSEBUTTONUP, 0);
    Frame();
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    c.unlock();
    Frame();
  }
  EXPECT_EQ(changes.size(), 4u);
}

TEST(Slider, ValueRulesAndLayout) {
  App app({.headless = true});
  std::vector<float> changes;
  Slider* s = MakeSlider(app.root(), &changes);

  s->SetValue(0.25f);
  // A quarter of 400 is 100; with its left edge at -200 the fill is centred at -150, and the
  // handle sits at the fill's end, -100.
  EXPECT_FLOAT_EQ(FillWidth(s), 100);
  EXPECT_FLOAT_EQ(FillPos(s).x, -150);  // grows from the left end
  EXPECT_FLOAT_EQ(HandlePos(s).x, -100);
  s->SetValue(0.25f);  // unchanged: no notice
  s->SetValueWithoutNotify(0.5f);
  s->SetValue(-3);
  // The silent 0.5 is missing, yet it counts as the current value: -3 is held to 0, which differs
  // from 0.5 and so is reported.
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.0f}));

  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  s->SetValue(6.6f);
  EXPECT_FLOAT_EQ(s->value(), 7);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.7f);
  s->SetValue(42);
  EXPECT_FLOAT_EQ(s->value(), 10);

  s->direction = SliderDirection::RightToLeft;
  s->SetValue(3);
  // 3 of 10 covers 120 from the right end at 200, so the centre is 140 and the handle 80.
  EXPECT_FLOAT_EQ(FillWidth(s), 120);
  EXPECT_FLOAT_EQ(FillPos(s).x, 140);  // grows from the right end
  EXPECT_FLOAT_EQ(HandlePos(s).x, 80);

  s->direction = SliderDirection::BottomToTop;
  s->size = {40, 200};
  // The value stays at 3, so the new direction and size are applied by an explicit refresh. 0.3 of
  // 200 is 60, and the handle goes to -100 + 60 = -40.
  s->Refresh();
  EXPECT_FLOAT_EQ(s->node()->Find("fill")->GetComponent<Image>()->size.y, 60);
  EXPECT_FLOAT_EQ(HandlePos(s).y, -40);

  s->fillMode = SliderFill::Amount;
  s->SetValue(5);
  // In this mode the share goes into the image's fillAmount: 5 of 10 is 0.5.
  EXPECT_FLOAT_EQ(s->node()->Find("fill")->GetComponent<Image>()->fillAmount, 0.5f);

  // A scaled fill under an unscaled slider still covers the right share of the track.
  Slider* t = MakeSlider(app.root());
  t->node()->Find("fill")->localScale = {2, 1, 1};
  t->SetValue(0.5f);
  // Half the track is 200; at scale 2 a width of 100 covers it, centred at -100.
  EXPECT_FLOAT_EQ(FillWidth(t), 100);
  EXPECT_FLOAT_EQ(FillPos(t).x, -100);
}

}  // namespace
