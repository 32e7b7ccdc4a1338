#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "TempAssets.h"
#include "engine/core/App.h"
#include "engine/render/DrawRecord.h"
#include "engine/render/LayerCache.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "support/FrameDifferences.h"

using namespace engine;

namespace {

// A background and a well marked still, with moving things over, under and
// beside them; `cached` false draws the same scene the plain way.
struct LayerParts {
  Node* canvas = nullptr;
  Image* bg = nullptr;
  Image* well = nullptr;
  Node* block = nullptr;
  Node* early = nullptr;  // moves, under a still badge

  // The scene's pictures under `into` (a node of the scene, or a copy apart from it).
  void Fill(Node* into, bool cached) {
    canvas = into;
    canvas->AddComponent<Canvas>();
    bg = Add(canvas, "bg", {0, 0}, {720, 1600}, Color(0.1f, 0.1f, 0.3f));
    early = Add(canvas, "early", {0, 700}, {300, 60}, Color(1, 1, 0, 0.5f))->node();
    // Marked still, but it must stay over what was drawn before it. Its edges
    // stay off pixel centres: there the flipped texture target may round an
    // edge to the other side.
    Image* badge = Add(canvas, "badge", {101, 701}, {80, 80}, Color(0, 0.8f, 0.8f));
    Node* content = canvas->CreateChild("content");
    content->AddComponent<Mask>()->size = {600, 900};
    well = Add(content, "well", {0, 0}, {560, 800}, Color(0.05f, 0.05f, 0.15f, 0.9f));
    Add(content, "slot", {-100, -100}, {90, 90}, Color(0.2f, 0.2f, 0.4f));
    block = Add(content, "block", {-100, -100}, {100, 100}, Color(1, 0.3f, 0.3f))->node();
    auto* t = canvas->CreateChild("score")->AddComponent<Text>();
    t->text = "1234";
    t->fontSize = 60;
    t->node()->localPosition = {0, 600};
    bg->cached = well->cached = badge->cached = cached;
    content->Find("slot")->GetComponent<Image>()->cached = cached;
  }
  static Image* Add(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color) {
    Node* n = parent->CreateChild(name);
    n->localPosition = pos;
    auto* img = n->AddComponent<Image>();
    img->size = size;
    img->color = color;
    return img;
  }
};

struct LayerScene : LayerParts {
  App app;

  LayerScene(bool cached, bool software)
      : app({.offscreen = true, .windowWidth = 450, .windowHeight = 1000, .softwareRenderer = software}) {
    EXPECT_TRUE(app.Init());
    Fill(app.root()->CreateChild("Canvas"), cached);
  }
  FramePixels Frame() {
    FramePixels px;
    EXPECT_TRUE(app.renderer()->Capture(*app.root(), px));
    return px;
  }
  // Hides the scene behind another screen with a still background of its own; that background.
  Image* ShowOtherScreen() {
    canvas->SetActive(false);
    Node* other = app.root()->CreateChild("Other");
    other->AddComponent<Canvas>();
    Image* bg = Add(other, "bg", {0, 0}, {720, 1600}, Color(0.3f, 0.5f, 0.2f));
    bg->cached = true;
    return bg;
  }
};

TEST(StillLayer, DrawsTheSamePicturesAsDrawingEverything) {
  struct Case {
    const char* what;
    std::function<void(LayerScene&)> change;
    bool layered;  // whether a layer still stands after it
  } cases[] = {
      {"as built", [](LayerScene&) {}, true},
      {"a block moves over the well",
       [](LayerScene& s) {
         s.block->localPosition = {150, 250, 0};
       },
       true},
      {"the well changes colour", [](LayerScene& s) { s.well->color = Color(0.3f, 0.1f, 0.1f, 0.8f); }, true},
      {"what lies under the badge moves", [](LayerScene& s) { s.early->localPosition.x = 60; }, true},
      // What is left still has just changed: no layer this frame.
      {"the background hides", [](LayerScene& s) { s.bg->node()->SetActive(false); }, false},
  };
  for (bool software : {false, true}) {
    LayerScene plain(false, software);
    FramePixels before = plain.Frame();
    LayerScene layered(true, software);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (software ? " (software)" : " (accelerated)"));
      c.change(plain);
      c.change(layered);
      FramePixels want = plain.Frame();
      FramePixels got = layered.Frame();
      EXPECT_EQ(layered.app.renderer()->lastFrame().layered, c.layered);
      EXPECT_EQ(bm::test::Differences(got, want, 1), 0);
    }
    // The scene did change along the way, so equal frames mean something.
    EXPECT_GT(bm::test::Differences(plain.Frame(), before, 1), 1000);
  }
}

// Readied ahead (while another screen shows), the layer keeps nothing of the
// rehearsal: the first frame with it draws it anew and shows what drawing
// everything shows, and so do the frames after a change.
TEST(StillLayer, ReadiedAheadDrawsTheSameFrames) {
  for (bool software : {false, true}) {
    SCOPED_TRACE(software ? "software" : "accelerated");
    LayerScene plain(false, software);
    LayerScene layered(true, software);
    Renderer& r = *layered.app.renderer();
    r.PrepareStillLayer();
    EXPECT_EQ(r.layerRedrawCount(), 0) << "a rehearsal is no frame";
    for (int frame = 0; frame < 3; ++frame) {
      if (frame == 2) {
        plain.block->localPosition = {150, 250, 0};
        layered.block->localPosition = {150, 250, 0};
      }
      FramePixels want = plain.Frame();
      FramePixels got = layered.Frame();
      EXPECT_TRUE(r.lastFrame().layered);
      EXPECT_EQ(bm::test::Differences(got, want, 1), 0) << "frame " << frame;
    }
    EXPECT_EQ(r.layerRedrawCount(), 1);
  }
}

// The rehearsal draws over the window, which a page shows as it was last
// drawn, presented or not: the frame after it is drawn again, though nothing
// changed, and the window holds the screen once more.
TEST(StillLayer, TheFrameAfterARehearsalDrawsTheScreenAgain) {
  for (bool software : {false, true}) {
    SCOPED_TRACE(software ? "software" : "accelerated");
    LayerScene plain(false, software);
    const FramePixels want = plain.Frame();
    LayerScene layered(true, software);
    Renderer& r = *layered.app.renderer();
    Node& root = *layered.app.root();
    ASSERT_TRUE(r.DrawIfChanged(root));
    ASSERT_FALSE(r.DrawIfChanged(root)) << "nothing changed";
    r.PrepareStillLayer();
    EXPECT_TRUE(r.DrawIfChanged(root));
    FramePixels shown;
    ASSERT_TRUE(r.ReadKeptFrame(shown));
    EXPECT_EQ(bm::test::Differences(shown, want, 1), 0);
  }
}

// A change to a still picture, or to what it must stay over, takes it out of
// the layer while it goes on changing (one redraw), and a calm spell puts it
// back (one more); changes above the layer never redraw it.
// Drawn ahead from a copy of a screen while another screen shows, the layer
// leaves the shown one alone and serves the screen's first frame when the copy
// looks as the screen does; otherwise that frame draws it anew. Either way the
// frames are those of drawing everything.
TEST(StillLayer, DrawnAheadFromACopyServesTheFirstFrameThatLooksTheSame) {
  struct Case {
    const char* what;
    std::function<void(LayerParts&)> change;  // to the copy
    long openingRedraws;
  } cases[] = {
      {"the copy looks the same", [](LayerParts&) {}, 0},
      {"the copy's well has another colour", [](LayerParts& c) { c.well->color = Color(0.4f, 0.1f, 0.1f); },
       1},
      {"the copy's background stands elsewhere", [](LayerParts& c) { c.bg->node()->localPosition.y = 40; },
       1},
      // What is not in the layer may differ.
      {"the copy's block stands elsewhere", [](LayerParts& c) { c.block->localPosition.x = 200; }, 0},
  };
  for (bool software : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (software ? " (software)" : " (accelerated)"));
      LayerScene plain(false, software);
      LayerScene layered(true, software);
      Renderer& r = *layered.app.renderer();
      // Another screen, with a still layer of its own, shows first.
      Image* otherBg = layered.ShowOtherScreen();
      Node* other = otherBg->node()->parent();
      layered.Frame();
      ASSERT_EQ(r.layerRedrawCount(), 1);

      // The copy is built like the screen, apart from the scene.
      auto looks = std::make_unique<Node>("Canvas");
      LayerParts copy;
      copy.Fill(looks.get(), true);
      c.change(copy);
      EXPECT_TRUE(r.PrepareStillLayer(*looks));
      EXPECT_EQ(r.layerAheadCount(), 1);
      const FramePixels otherFrame = layered.Frame();
      EXPECT_EQ(r.layerRedrawCount(), 1) << "the shown layer was lost";
      EXPECT_EQ(otherFrame.At(200, 500).g, std::lround(otherBg->color.g * 255));

      other->SetActive(false);
      layered.canvas->SetActive(true);
      const FramePixels got = layered.Frame();
      EXPECT_TRUE(r.lastFrame().layered);
      EXPECT_EQ(r.layerRedrawCount() - 1, c.openingRedraws);
      EXPECT_EQ(bm::test::Differences(got, plain.Frame(), 1), 0);
    }
}

// A layer drawn ahead waits however long the shown screen stays; once its
// screen has come, the layer shown before is kept only for a short while, so
// one window-sized texture is left, and going back draws that one anew.
TEST(StillLayer, OnlyTheShownLayerStaysOnceTheNextScreenHasSettled) {
  for (bool software : {false, true}) {
    SCOPED_TRACE(software ? "software" : "accelerated");
    LayerScene plain(false, software);
    LayerScene layered(true, software);
    Renderer& r = *layered.app.renderer();
    Node* other = layered.ShowOtherScreen()->node()->parent();
    const FramePixels otherFrame = layered.Frame();
    auto looks = std::make_unique<Node>("Canvas");
    LayerParts copy;
    copy.Fill(looks.get(), true);
    ASSERT_TRUE(r.PrepareStillLayer(*looks));
    for (int i = 0; i < 2 * LayerCache::kFormerFrames; ++i) layered.Frame();
    EXPECT_EQ(r.layerTextureCount(), 2) << "the layer drawn ahead was dropped before its screen came";

    other->SetActive(false);
    layered.canvas->SetActive(true);
    const FramePixels opening = layered.Frame();
    EXPECT_EQ(r.layerRedrawCount(), 1) << "the opening drew its layer again";
    for (int i = 0; i < LayerCache::kFormerFrames; ++i) layered.Frame();
    EXPECT_EQ(r.layerTextureCount(), 1);
    EXPECT_EQ(bm::test::Differences(layered.Frame(), plain.Frame(), 1), 0);
    EXPECT_EQ(bm::test::Differences(opening, plain.Frame(), 1), 0);

    layered.canvas->SetActive(false);
    other->SetActive(true);
    EXPECT_EQ(bm::test::Differences(layered.Frame(), otherFrame, 1), 0);
    EXPECT_EQ(r.layerRedrawCount(), 2);
  }
}

TEST(StillLayer, IsDrawnAgainOnlyWhenItsPicturesChangeOrSettle) {
  struct Case {
    const char* what;
    std::function<void(LayerScene&, int frame)> change;  // called on each of 20 frames
    long whileChanging, afterwards;                      // layer redraws
  } cases[] = {
      {"nothing", [](LayerScene&, int) {}, 0, 0},
      {"a block moves", [](LayerScene& s, int f) { s.block->localPosition.y = 5.0f * f; }, 0, 0},
      {"a text counts up",
       [](LayerScene& s, int f) { s.canvas->Find("score")->GetComponent<Text>()->text = std::to_string(f); },
       0, 0},
      {"the well fades out", [](LayerScene& s, int f) { s.well->color.a = 0.9f - 0.02f * f; }, 1, 1},
      {"what lies under the badge moves", [](LayerScene& s, int f) { s.early->localPosition.x = 3.0f * f; },
       1, 1},
      // Everything still stands on the background: no layer until it settles.
      {"the background moves once",
       [](LayerScene& s, int f) {
         if (f == 0) s.bg->node()->localPosition.x = 5;
       },
       0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayerScene scene(true, false);
    Renderer& r = *scene.app.renderer();
    for (int i = 0; i < 40; ++i) scene.Frame();
    EXPECT_EQ(r.layerRedrawCount(), 1);
    long before = r.layerRedrawCount();
    for (int f = 0; f < 20; ++f) {
      c.change(scene, f);
      scene.Frame();
    }
    EXPECT_EQ(r.layerRedrawCount() - before, c.whileChanging);
    before = r.layerRedrawCount();
    for (int i = 0; i < 60; ++i) scene.Frame();
    EXPECT_EQ(r.layerRedrawCount() - before, c.afterwards);
    EXPECT_TRUE(r.lastFrame().layered);
  }
}

// Pictures drawn over the layer leave out pixels they cannot change: an
// opaque tile's solid middle is not copied from the layer under it, and a
// small spot in a wide transparent canvas is drawn clipped to the spot.
// Wherever they stand (off whole pixels, scaled, mirrored, clipped by a
// mask), the frame is the one drawn without either, and covers fewer pixels.
TEST(StillLayer, PicturesOverTheLayerLeaveOutOnlyPixelsTheyCannotChange) {
  TempAssets assets;
  assets.Write(
      "Image/tile.svg",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
      R"(<rect width="100" height="100" rx="18" fill="#27AE60"/>)"
      R"(<rect x="12" y="7" width="28" height="7" rx="3" fill="#FFFFFF" fill-opacity="0.45"/></svg>)");
  // Tall and rounded at both ends: the box about its middle runs into the ends.
  assets.Write("Image/pill.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="100">)"
                                 R"(<rect width="40" height="100" rx="20" fill="#3366CC"/></svg>)");
  assets.Write("Image/spot.svg",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
               R"(<circle cx="40" cy="55" r="18" fill="#FFCC33" fill-opacity="0.8"/></svg>)");
  struct Case {
    const char* what;
    Vec2 at;
    Vec3 scale;
    bool masked;
  } cases[] = {
      {"on whole pixels", {-90, 200}, {1, 1, 1}, false},
      {"off whole pixels", {-90.37f, 200.61f}, {1, 1, 1}, false},
      {"scaled", {30.2f, -120.7f}, {1.13f, 1.13f, 1}, false},
      {"mirrored", {10.5f, 60.25f}, {-1, 1, 1}, false},
      {"in the well's mask", {-250.3f, -380.4f}, {1, 1, 1}, true},
  };
  for (bool software : {false, true}) {
    LayerScene plain(false, software);
    LayerScene layered(true, software);
    for (LayerScene* scene : {&plain, &layered})
      for (const Case& c : cases)
        for (const char* name : {"tile", "spot", "pill"}) {
          Node* parent = c.masked ? scene->canvas->Find("content") : scene->canvas;
          const bool pill = std::string(name) == "pill";
          Image* img = LayerScene::Add(parent, name, {c.at.x, c.at.y + (pill ? 90 : 0)},
                                       pill ? Vec2{44, 110} : Vec2{110, 110}, Color(1, 1, 1));
          img->sprite = Resources::Instance().LoadSprite(std::string("Image/") + name);
          img->node()->localScale = c.scale;
          img->node()->localPosition.x += std::string(name) == "spot" ? 40 : 0;
        }
    layered.Frame();  // the layer stands from the second frame on
    Renderer::marginClipShare = 0;
    const FramePixels want = plain.Frame();
    const double wholePixels = plain.app.renderer()->lastFrame().pixels;
    Renderer::marginClipShare = 0.9;
    const FramePixels got = layered.Frame();
    const FrameStats& stats = layered.app.renderer()->lastFrame();
    SCOPED_TRACE(software ? "software" : "accelerated");
    EXPECT_TRUE(stats.layered);
    EXPECT_EQ(bm::test::Differences(got, want, 0), 0);
    // Five tiles of about 70 x 70 pixels, most of each left out of the copy,
    // and five spots each clipped to a small part of its box. The software
    // renderer's triangles follow rules of their own: there nothing is left out.
    if (!software) {
      EXPECT_LT(stats.pixels, wholePixels - 5 * 2 * 0.6 * 70 * 70);
    }
  }
}

// A round picture turned is drawn clipped to its circle's box, which does
// not grow as it turns: the frame is the one drawn unclipped, pixel for
// pixel, however it is turned, scaled or stretched, and (where the renderer
// leaves pixels out) covers what the corners' box held beyond the circle's
// fewer pixels.
TEST(StillLayer, ATurnedRoundPictureIsDrawnWithinItsCircle) {
  TempAssets assets;
  // Round, with a see-through wedge of another colour so that a turn shows.
  assets.Write("Image/disc.svg",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
               R"(<circle cx="50" cy="50" r="47" fill="#CC3366"/>)"
               R"(<path d="M50,50 L50,3 A47,47 0 0 1 97,50 Z" fill="#33CCAA" fill-opacity="0.7"/></svg>)");
  struct Case {
    Vec2 at;
    float turn;
    Vec3 scale;
  } cases[] = {
      {{-150, 400}, 33, {1, 1, 1}},
      {{120.37f, 380.61f}, 45, {1.13f, 1.13f, 1}},
      {{-140.2f, -50.7f}, -71, {1.3f, 0.8f, 1}},  // an ellipse's box
      {{130, -60}, 0, {1, 1, 1}},                 // unturned: its own box
      {{0.4f, -420.3f}, 128, {-1, 1, 1}},         // mirrored
  };
  constexpr float kSide = 200, kScale = 450.0f / 720;
  for (bool software : {false, true}) {
    SCOPED_TRACE(software ? "software" : "accelerated");
    LayerScene s(true, software);
    double beyondCircles = 0;  // what the turned corners' boxes hold beyond the circles' (uniform scales)
    for (const Case& c : cases) {
      Image* img = LayerScene::Add(s.canvas, "disc", c.at, {kSide, kSide}, Color(1, 1, 1));
      img->sprite = Resources::Instance().LoadSprite("Image/disc");
      img->node()->localRotation = c.turn;
      img->node()->localScale = c.scale;
      if (std::fabs(c.scale.x) != std::fabs(c.scale.y)) continue;
      const double side = kSide * std::fabs(c.scale.x) * kScale, turn = c.turn * M_PI / 180;
      const double box = side * (std::fabs(std::cos(turn)) + std::fabs(std::sin(turn)));
      beyondCircles += box * box - side * side;
    }
    s.Frame();  // the layer stands from the second frame on
    Renderer::marginClipShare = 0;
    const FramePixels want = s.Frame();
    const double unclipped = s.app.renderer()->lastFrame().pixels;
    Renderer::marginClipShare = 0.9;
    const FramePixels got = s.Frame();
    EXPECT_EQ(bm::test::Differences(got, want, 0), 0);
    if (!software) {
      EXPECT_LT(s.app.renderer()->lastFrame().pixels, unclipped - 0.8 * beyondCircles);
    }
  }
}

TEST(StillLayer, CoversFewerPixelsThanDrawingEverything) {
  LayerScene plain(false, false), layered(true, false);
  plain.Frame();
  layered.Frame();
  layered.Frame();  // the layer stands from the second frame on
  const FrameStats& p = plain.app.renderer()->lastFrame();
  const FrameStats& l = layered.app.renderer()->lastFrame();
  EXPECT_FALSE(p.layered);
  EXPECT_TRUE(l.layered);
  EXPECT_FALSE(l.layerRedrawn);
  // The copy of the layer stands in for the background; the well and slot go.
  EXPECT_LT(l.pixels, p.pixels);
  EXPECT_LT(l.draws, p.draws);
}

// What a recorded frame holds accounts for every pixel the frame's figures
// count: the layer's bands and each piece, the pieces where the frame put them.
TEST(StillLayer, ARecordedFrameHoldsWhatTheFrameDrew) {
  for (bool software : {false, true}) {
    SCOPED_TRACE(software ? "software" : "accelerated");
    LayerScene s(true, software);
    DrawRecord record;
    s.app.renderer()->Record(&record);
    s.app.renderer()->Draw(*s.app.root());
    s.block->localPosition.x += 40;
    s.app.renderer()->Draw(*s.app.root());
    s.app.renderer()->Record(nullptr);
    const FrameStats& stats = s.app.renderer()->lastFrame();
    ASSERT_TRUE(stats.layered);
    ASSERT_TRUE(record.layered);
    ASSERT_EQ(record.layers.count(record.layer), 1u) << "the layer's own pieces were kept when it was drawn";
    EXPECT_FALSE(record.layers.at(record.layer).empty());
    double pixels = 0;
    for (const SDL_Rect& r : record.layerCopies) pixels += double(r.w) * r.h;
    for (const DrawnPiece& p : record.pieces) pixels += p.pixels;
    EXPECT_NEAR(pixels, stats.pixels, 1e-6 * stats.pixels);
    EXPECT_EQ(int(record.pieces.size()), stats.draws);
    EXPECT_EQ(record.pixels, stats.pixels);
    // The block moved on: its piece stands where it was drawn this frame.
    const Vec3 centre = s.app.renderer()->viewport().DesignToScreen(s.block->WorldMatrix().Apply({0, 0, 0}));
    bool found = false;
    for (const DrawnPiece& p : record.pieces) {
      if (p.vertices.size() != 4) continue;
      const float cx = (p.vertices[0].position.x + p.vertices[2].position.x) / 2;
      const float cy = (p.vertices[0].position.y + p.vertices[2].position.y) / 2;
      found = found || (std::fabs(cx - centre.x) < 1 && std::fabs(cy - centre.y) < 1);
    }
    EXPECT_TRUE(found);
  }
}

}  // namespace
