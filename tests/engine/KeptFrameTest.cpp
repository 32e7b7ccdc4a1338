#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "TempAssets.h"
#include "engine/core/App.h"
#include "engine/render/DrawRecord.h"
#include "engine/render/KeptFrame.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "support/FrameDifferences.h"

using namespace engine;

namespace {

// A menu-like screen: a still background and panel, a masked strip, a
// label, and small decorations that move (a sparkle, a turning ray, a
// countdown) over and beside them.
struct Screen {
  App app;
  Node* canvas = nullptr;
  Image* bg = nullptr;
  Image* panel = nullptr;
  Node* sparkle = nullptr;
  Node* ray = nullptr;
  Node* strip = nullptr;  // moves inside the mask
  Node* badge = nullptr;
  Text* countdown = nullptr;

  Screen(bool software, bool cached)
      : app({.offscreen = true, .windowWidth = 450, .windowHeight = 1000, .softwareRenderer = software}) {
    EXPECT_TRUE(app.Init());
    canvas = app.root()->CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    bg = Add(canvas, "bg", {0, 0}, {720, 1600}, Color(0.1f, 0.15f, 0.3f));
    panel = Add(canvas, "panel", {0, 100}, {560, 700}, Color(0.9f, 0.8f, 0.6f, 0.85f));
    bg->cached = panel->cached = cached;
    Node* window = canvas->CreateChild("window");
    window->localPosition = {0, -300};
    window->AddComponent<Mask>()->size = {400, 120};
    strip = Add(window, "strip", {-80, 0}, {300, 90}, Color(0.2f, 0.7f, 0.3f, 0.7f))->node();
    badge = Add(canvas, "badge", {-201, 401}, {90, 90}, Color(0.8f, 0.2f, 0.2f))->node();
    ray = Add(canvas, "ray", {151, 301}, {40, 200}, Color(1, 1, 0.6f, 0.5f))->node();
    sparkle = Add(canvas, "sparkle", {-151, 351}, {30, 30}, Color(1, 1, 1, 0.8f))->node();
    countdown = canvas->CreateChild("countdown")->AddComponent<Text>();
    countdown->text = "00:59";
    countdown->fontSize = 48;
    countdown->node()->localPosition = {0, -600};
  }
  static Image* Add(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color) {
    Node* n = parent->CreateChild(name);
    n->localPosition = pos;
    auto* img = n->AddComponent<Image>();
    img->size = size;
    img->color = color;
    return img;
  }
  Renderer& renderer() { return *app.renderer(); }
  FramePixels Kept() {
    FramePixels px;
    EXPECT_TRUE(renderer().ReadKeptFrame(px));
    return px;
  }
};

// Switches where the changed areas are drawn for one test: onto the window
// (offscreen, presents keep it) or over the kept texture.
struct DrawnOn {
  explicit DrawnOn(bool window) { Renderer::partialOnWindow = window; }
  ~DrawnOn() { Renderer::partialOnWindow = true; }
};

// Each change, made on every one of 12 frames: whether those frames draw
// only the changed areas, and the frame they leave must be the one drawn
// whole, pixel for pixel, with and without the still layer, on either
// renderer, drawn onto the window or over the kept texture.
TEST(KeptFrame, FramesDrawnOverTheKeptOneAreThoseDrawnWhole) {
  struct Case {
    const char* what;
    std::function<void(Screen&, int frame)> change;
    bool partial;
  } cases[] = {
      {"a sparkle moves and fades",
       [](Screen& s, int f) {
         s.sparkle->localPosition = {-151.0f + 7.3f * f, 351.0f - 3.1f * f, 0};
         s.sparkle->GetComponent<Image>()->color.a = 0.3f + 0.05f * f;
       },
       true},
      {"a ray turns over the panel's edge", [](Screen& s, int f) { s.ray->localRotation = 11.0f * f; }, true},
      {"a countdown counts", [](Screen& s, int f) { s.countdown->text = "00:" + std::to_string(59 - f); },
       true},
      {"a strip slides in its mask", [](Screen& s, int f) { s.strip->localPosition.x = -80.0f + 13.0f * f; },
       true},
      {"a badge blinks", [](Screen& s, int f) { s.badge->SetActive(f % 2 == 0); }, true},
      {"two far apart at once",
       [](Screen& s, int f) {
         s.sparkle->localScale = {1.0f + 0.1f * f, 1.0f + 0.1f * f, 1};
         s.countdown->color.g = 1.0f - 0.05f * f;
       },
       true},
      // What stays changes its order: the badge now over the ray, then under.
      {"the badge is raised and lowered",
       [](Screen& s, int f) {
         if (f % 2 == 1)
           s.badge->SetAsLastSibling();
         else
           s.badge->SetSiblingIndex(3);
       },
       false},
      {"the panel fades", [](Screen& s, int f) { s.panel->color.a = 0.85f - 0.05f * f; }, true},
      {"the background fades", [](Screen& s, int f) { s.bg->color.b = 0.3f + 0.05f * f; }, false},
  };
  for (bool window : {true, false})
    for (bool software : {false, true})
      for (bool cached : {true, false})
        for (const Case& c : cases) {
          SCOPED_TRACE(std::string(c.what) + (software ? ", software" : ", accelerated") +
                       (cached ? ", still layer" : "") + (window ? ", on the window" : ", over the texture"));
          const DrawnOn on(window);
          Screen s(software, cached);
          Renderer& r = s.renderer();
          ASSERT_TRUE(r.windowKeepsFrames()) << "an offscreen window keeps what was drawn";
          for (int i = 0; i < 40; ++i) r.DrawIfChanged(*s.app.root());
          FramePixels start;
          ASSERT_TRUE(r.Capture(*s.app.root(), start));
          // The first small change draws the frame whole, to keep it.
          c.change(s, 1);
          ASSERT_TRUE(r.DrawIfChanged(*s.app.root()));
          EXPECT_FALSE(r.lastFrame().partial);
          int partial = 0;
          double damaged = 0;
          for (int f = 2; f <= 13; ++f) {
            c.change(s, f);
            ASSERT_TRUE(r.DrawIfChanged(*s.app.root()));
            partial += r.lastFrame().partial;
            damaged += r.lastFrame().damaged;
          }
          EXPECT_EQ(partial, c.partial ? 12 : 0);
          if (c.partial) {
            EXPECT_LT(damaged / 12, KeptFrame::kMaxShare * 450 * 1000);  // (the panel: a third)
          }
          // Another frame with nothing changed is not drawn; when one is
          // kept, the whole one (forced) must be the same.
          EXPECT_FALSE(r.DrawIfChanged(*s.app.root()));
          if (!c.partial) continue;
          const FramePixels got = s.Kept();
          ASSERT_TRUE(r.DrawIfChanged(*s.app.root(), true));
          EXPECT_FALSE(r.lastFrame().partial);
          const FramePixels want = s.Kept();
          EXPECT_EQ(bm::test::Differences(got, want, 0), 0);
          EXPECT_GT(bm::test::Differences(got, start, 0), 100) << "the frames did change";
          // And it is the frame drawn straight into the window.
          FramePixels direct;
          ASSERT_TRUE(r.Capture(*s.app.root(), direct));
          EXPECT_EQ(bm::test::Differences(got, direct, 1), 0);
        }
}

// A round picture turning over the panel changes only the pixels of its
// circle's box, not the growing box of its turned corners: that is all a
// frame draws again, and the frame is the one drawn whole.
TEST(KeptFrame, ATurningRoundPictureRedrawsOnlyItsCirclesBox) {
  TempAssets assets;
  assets.Write("Image/wheel.svg",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">)"
               R"(<circle cx="100" cy="100" r="96" fill="#3355CC" fill-opacity="0.9"/>)"
               R"(<path d="M100,100 L100,4 A96,96 0 0 1 196,100 Z" fill="#FFCC33"/></svg>)");
  constexpr float kSize = 320, kScale = 450.0f / 720;  // design units; window pixels per unit
  for (bool window : {true, false}) {
    SCOPED_TRACE(window ? "on the window" : "over the texture");
    const DrawnOn on(window);
    Screen s(false, true);
    Image* wheel = Screen::Add(s.canvas, "wheel", {-10.3f, 150.6f}, {kSize, kSize}, Color(1, 1, 1));
    wheel->sprite = Resources::Instance().LoadSprite("Image/wheel");
    Renderer& r = s.renderer();
    for (int i = 0; i < 40; ++i) r.DrawIfChanged(*s.app.root());
    const Vec3 centre = r.viewport().DesignToScreen(wheel->node()->position());
    // The circle's box: its radius in pixels, and two for filtering and rounding.
    const float reach = kSize * 0.5f * kScale + 2;
    int partial = 0;
    for (int f = 1; f <= 12; ++f) {
      wheel->node()->localRotation = 7.5f * f;
      ASSERT_TRUE(r.DrawIfChanged(*s.app.root()));
      if (!r.lastFrame().partial) continue;
      ++partial;
      for (const SDL_Rect& a : r.lastAreas()) {
        EXPECT_GE(a.x, centre.x - reach) << "frame " << f;
        EXPECT_GE(a.y, centre.y - reach) << "frame " << f;
        EXPECT_LE(a.x + a.w, centre.x + reach) << "frame " << f;
        EXPECT_LE(a.y + a.h, centre.y + reach) << "frame " << f;
      }
    }
    EXPECT_GE(partial, 11) << "all but (over the texture) the first, which keeps the frame";
    const FramePixels got = s.Kept();
    ASSERT_TRUE(r.DrawIfChanged(*s.app.root(), true));
    EXPECT_EQ(bm::test::Differences(got, s.Kept(), 0), 0);
  }
}

// A round picture opaque about its middle, turning over the panel, covers
// that circle whole: the still layer is not copied under it, and nothing of
// the frames before shows past it (the frame is the one drawn whole over a
// window cleared to another colour).
TEST(KeptFrame, ATurningOpaqueDiscLeavesTheLayerOutUnderItsMiddle) {
  TempAssets assets;
  assets.Write(
      "Image/disc.svg",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">)"
      R"(<circle cx="100" cy="100" r="96" fill="#3355CC"/>)"
      R"(<path d="M100,100 L100,4 A96,96 0 0 1 196,100 Z" fill="#FFCC33" fill-opacity="0.6"/></svg>)");
  constexpr float kSize = 320, kScale = 450.0f / 720;
  const double circle = M_PI * std::pow(96.0 / 200 * kSize * kScale, 2);  // the disc's pixels
  for (bool window : {true, false}) {
    SCOPED_TRACE(window ? "on the window" : "over the texture");
    const DrawnOn on(window);
    Screen s(false, true);
    Image* disc = Screen::Add(s.canvas, "disc", {-10.3f, 150.6f}, {kSize, kSize}, Color(1, 1, 1));
    disc->sprite = Resources::Instance().LoadSprite("Image/disc");
    Renderer& r = s.renderer();
    for (int i = 0; i < 40; ++i) r.DrawIfChanged(*s.app.root());
    DrawRecord record;
    r.Record(&record);
    int partial = 0;
    for (int f = 1; f <= 12; ++f) {
      disc->node()->localRotation = 7.5f * f;
      ASSERT_TRUE(r.DrawIfChanged(*s.app.root()));
      if (!r.lastFrame().partial) continue;
      ++partial;
      double copied = 0;
      for (const SDL_Rect& c : record.layerCopies) copied += double(c.w) * c.h;
      EXPECT_LT(copied, r.lastFrame().damaged - 0.75 * circle) << "frame " << f;
    }
    r.Record(nullptr);
    EXPECT_GE(partial, 11) << "all but (over the texture) the first, which keeps the frame";
    const FramePixels got = s.Kept();
    SDL_SetRenderDrawColor(r.sdl(), 255, 0, 255, 255);
    SDL_RenderClear(r.sdl());
    FramePixels whole;
    ASSERT_TRUE(r.Capture(*s.app.root(), whole));
    EXPECT_EQ(bm::test::Differences(got, whole, 0), 0);
  }
}

TEST(KeptFrame, DrawsWholeWhenTurnedOffOrResized) {
  for (bool window : {true, false})
    for (bool software : {false, true}) {
      SCOPED_TRACE(std::string(software ? "software" : "accelerated") + (window ? ", on the window" : ""));
      const DrawnOn on(window);
      Screen s(software, true);
      Renderer& r = s.renderer();
      for (int i = 0; i < 3; ++i) r.DrawIfChanged(*s.app.root());
      s.sparkle->localPosition.x += 20;
      Renderer::partialFrames = false;
      EXPECT_TRUE(r.DrawIfChanged(*s.app.root()));
      Renderer::partialFrames = true;
      EXPECT_FALSE(r.lastFrame().partial);
      EXPECT_EQ(r.lastFrame().damaged, 450.0 * 1000);
      // Drawn whole onto the window, the kept texture is stale: the next small
      // change draws it whole again first; the window holds the frame.
      s.sparkle->localPosition.x += 20;
      EXPECT_TRUE(r.DrawIfChanged(*s.app.root()));
      EXPECT_EQ(r.lastFrame().partial, window);
      s.sparkle->localPosition.x += 20;
      EXPECT_TRUE(r.DrawIfChanged(*s.app.root()));
      EXPECT_TRUE(r.lastFrame().partial);
      // A window of another size has nothing kept at its size.
      SDL_SetWindowSize(r.window(), 360, 800);
      s.sparkle->localPosition.x += 20;
      EXPECT_TRUE(r.DrawIfChanged(*s.app.root()));
      EXPECT_FALSE(r.lastFrame().partial);
    }
}

}  // namespace
