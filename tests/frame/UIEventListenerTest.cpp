#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "data/SoundType.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "frame/audio/AudioManager.h"
#include "frame/window/UIEventListener.h"
#include "support/CleanWorld.h"

namespace bm {
namespace {

// Buttons on an offscreen 450 x 1000 window (design scale 0.625), clicked
// with SDL mouse events as a player would.
class UIEventListenerTest : public ::testing::Test {
 protected:
  std::unique_ptr<engine::App> app;
  engine::Node* canvas = nullptr;
  Uint32 windowId = 0;
  std::vector<std::string> calls;

  void SetUp() override {
    test::ResetWorld();
    app = std::make_unique<engine::App>(
        engine::AppOptions{.offscreen = true, .windowWidth = 450, .windowHeight = 1000});
    ASSERT_TRUE(app->Init());
    windowId = SDL_GetWindowID(app->renderer()->window());
    canvas = app->root()->CreateChild("Canvas");
    canvas->AddComponent<engine::Canvas>();
    AudioManager::instance().Init();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    test::ResetWorld();
    app.reset();
  }

  // A button at a design point: a touch-catching picture with a listener that notes its calls.
  UIEventListener* Button(const std::string& name, engine::Vec3 pos) {
    engine::Node* n = canvas->CreateChild(name);
    n->localPosition = pos;
    auto* img = n->AddComponent<engine::Image>();
    img->size = {120, 120};
    img->raycastTarget = true;
    UIEventListener* l = UIEventListener::Get(n);
    l->OnClick = [this, name](engine::Node* go, const engine::PointerEventData* e) {
      calls.push_back(name + ":click");
      EXPECT_EQ(go->name, name);
      EXPECT_NE(e, nullptr);
    };
    return l;
  }
  void Push(Uint32 type, engine::Vec3 design, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(std::lround((design.x + 360) * 0.625));
    e.button.y = static_cast<int>(std::lround((800 - design.y) * 0.625));
    SDL_PushEvent(&e);
  }
  void PushMotion(engine::Vec3 design) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = static_cast<int>(std::lround((design.x + 360) * 0.625));
    e.motion.y = static_cast<int>(std::lround((800 - design.y) * 0.625));
    SDL_PushEvent(&e);
  }
  void Click(engine::Vec3 design, Uint8 button = SDL_BUTTON_LEFT) {
    Push(SDL_MOUSEBUTTONDOWN, design, button);
    Push(SDL_MOUSEBUTTONUP, design, button);
  }
  // Steps 20 ms frames; the click events are read in the first one.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Step(0.02f);
  }
};

TEST_F(UIEventListenerTest, ARealClickPressesTheButtonAndReachesItsHandlerAfterATenthOfASecond) {
  UIEventListener* button = Button("play", {0, -300});
  engine::Node* go = button->node();
  Frames(1);
  Click({10, -290});
  Frames(1);  // the click arrives; the press effect starts counting next frame
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(engine::Tween::IsTweening("clickEft"));
  Frames(4);  // 0.08 s: fully pressed, the handler still waits
  EXPECT_NEAR(go->localScale.x, 1.1f, 1e-3f);
  EXPECT_TRUE(calls.empty());
  Frames(1);  // 0.10 s
  EXPECT_EQ(calls, std::vector<std::string>{"play:click"});
  Frames(4);
  EXPECT_EQ(go->localScale, engine::Vec3::One());
  EXPECT_EQ(calls.size(), 1u);

  // The press sound played on an effect source.
  auto& audio = AudioManager::instance();
  ASSERT_EQ(audio.sfx_cache.count(SfxType::click), 1u);
  ASSERT_EQ(audio.sfx_sourceList.size(), 1u);
  EXPECT_EQ(audio.sfx_sourceList[0]->clip, audio.sfx_cache[SfxType::click]);
}

TEST_F(UIEventListenerTest, ADragHandlerOrALetThroughPictureMeansNoClick) {
  UIEventListener* slider = Button("slider", {-200, 0});
  int drags = 0;
  slider->OnDragEvent = [&](engine::Node*, const engine::PointerEventData*) { ++drags; };
  // A listener whose own picture lets touches through, clicked through a child that catches them.
  UIEventListener* ghost = Button("ghost", {200, 0});
  ghost->node()->GetComponent<engine::Image>()->raycastTarget = false;
  engine::Node* child = ghost->node()->CreateChild("hit");
  auto* img = child->AddComponent<engine::Image>();
  img->raycastTarget = true;
  Frames(1);

  Click({-200, 0});
  Click({200, 0});
  Frames(10);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(engine::Tween::IsTweening("clickEft"));
  EXPECT_EQ(AudioManager::instance().sfx_sourceList.size(), 0u);

  // The drag handler does get the drag.
  Push(SDL_MOUSEBUTTONDOWN, {-200, 0});
  PushMotion({-150, 0});
  PushMotion({-120, 0});
  Push(SDL_MOUSEBUTTONUP, {-120, 0});
  Frames(1);
  EXPECT_GE(drags, 2);
  EXPECT_TRUE(calls.empty());
}

TEST_F(UIEventListenerTest, ASecondQuickClickTakesOverTheFirstAndOtherButtonsAndSwitchesBehave) {
  UIEventListener* a = Button("a", {-200, 200});
  Button("b", {200, 200});
  UIEventListener* instant = Button("instant", {0, -200});
  instant->isPlayAnima = false;
  a->onRightClick = [&](engine::Node*, const engine::PointerEventData*) { calls.push_back("a:right"); };
  Frames(1);

  Click({-200, 200});
  Frames(3);  // 0.04 s into a's effect
  Click({200, 200});
  Frames(10);
  EXPECT_EQ(calls, std::vector<std::string>{"b:click"});
  // The interrupted button is put back, not left half-pressed.
  EXPECT_EQ(a->node()->localScale, engine::Vec3::One());

  calls.clear();
  Click({-200, 200}, SDL_BUTTON_RIGHT);
  Click({-200, 200}, SDL_BUTTON_MIDDLE);
  Click({0, -200});
  Frames(1);
  // The right button reaches its own handler, the middle one nothing, and
  // without the effect the click comes at once and silently.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:right", "instant:click"}));
  EXPECT_EQ(instant->node()->localScale, engine::Vec3::One());
}

TEST_F(UIEventListenerTest, PressReleaseEnterExitAndCancelReachTheirHandlers) {
  UIEventListener* l = Button("l", {0, 0});
  auto note = [this](const std::string& what) {
    return [this, what](engine::Node*, const engine::PointerEventData*) { calls.push_back(what); };
  };
  l->OnDown = note("down");
  l->OnUp = note("up");
  l->OnEnter = note("enter");
  l->OnExit = note("exit");
  l->OnCancelEvent = note("cancel");
  Frames(1);
  Push(SDL_MOUSEBUTTONDOWN, {0, 0});
  Frames(1);
  // The pressed node goes away: the press is cancelled (no release: it is inactive).
  l->node()->SetActive(false);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "down", "cancel"}));
  l->node()->SetActive(true);
  Push(SDL_MOUSEBUTTONDOWN, {0, 0});
  Push(SDL_MOUSEBUTTONUP, {0, 0});
  Frames(1);
  EXPECT_EQ(calls.back(), "up");
  EXPECT_EQ(UIEventListener::Get(nullptr), nullptr);
  EXPECT_EQ(UIEventListener::Get(l->node()), l);
}

}  // namespace
}  // namespace bm
