/*
 * Renders small node trees through an offscreen App and checks the pixels that come back. The
 * usual path is to build a Scene, hang images, text, masks or groups under its canvas, take a
 * frame with Frame, look up the pixel under a design point with At and compare it with a colour
 * through Near. Design space is 720 x 1600 units with the origin in the centre and y upwards,
 * scaled evenly to fit the window. At converts with the renderer's present viewport, so a frame
 * must be read before the window size changes again. Texture, text and frame counters show what is
 * cached or freed.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "TempAssets.h"
#include "app/start/StartScene.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "support/FrameDifferences.h"

using namespace engine;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kBlue{0, 0, 1, 1};
// White doubles as the neutral tint: an image with a sprite and this colour shows the sprite's own
// colours.
const Color kWhite{1, 1, 1, 1};

// An offscreen window with a white 720 x 1600 background under "Canvas".
struct Scene {
  App app;
  Node* canvas = nullptr;

  // The expectations here are non-fatal because gtest's ASSERT macros return from the function,
  // which a constructor does not allow. The background is the canvas's first child, so siblings
  // added later draw over it.
  explicit Scene(int w = 450, int h = 1000, bool software = false)
      : app({.offscreen = true, .windowWidth = w, .windowHeight = h, .softwareRenderer = software}) {
    EXPECT_TRUE(app.Init());
    canvas = app.root()->CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    AddImage(canvas, "bg", {0, 0}, {720, 1600}, kWhite);
  }
  // `pos` is the centre of the image, in the parent's units: size 100 at x = -200 covers -250 to
  // -150. With no sprite set, the image is a flat rectangle of `color`.
  static Node* AddImage(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color) {
    Node* n = parent->CreateChild(name);
    n->localPosition = pos;
    auto* img = n->AddComponent<Image>();
    img->size = size;
    img->color = color;
    return n;
  }
  // Draws the tree as it stands now, so changes made to nodes show up only in a frame taken after
  // them.
  FramePixels Frame() {
    FramePixels px;
    EXPECT_TRUE(app.renderer()->Capture(*app.root(), px));
    return px;
  }
  // The window pixel under a design point.
  SDL_Color At(const FramePixels& px, Vec2 design) const {
    // In a 450 x 1000 window the scale is 0.625, so design (-200, 300) lands at x = 225 - 125 =
    // 100 and y = 500 - 187.5 = 312.5, which floors to row 312.
    Vec3 s = app.renderer()->viewport().DesignToScreen(design);
    return px.At(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
  }
};

::testing::AssertionResult Near(SDL_Color got, Color want, int tolerance = 3) {
  // Colours are rounded to bytes first, so 0.5 becomes 128. Alpha is not compared, and the first
  // channel further off than the tolerance fails with both colours in the message.
  int w[3] = {int(std::lround(want.r * 255)), int(std::lround(want.g * 255)), int(std::lround(want.b * 255))};
  int g[3] = {got.r, got.g, got.b};
  for (int i = 0; i < 3; ++i)
    if (std::abs(w[i] - g[i]) > tolerance)
      return ::testing::AssertionFailure() << "got (" << g[0] << "," << g[1] << "," << g[2] << ") want ("
                                           << w[0] << "," << w[1] << "," << w[2] << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Renderer, DesignPositionsLandOnTheLetterboxedWindow) {
  struct Case {
    int w, h;
    // 450 x 1000 has the same 9:20 shape as the design, so it has no bars and -1 marks that. At
    // 900 x 1000 the picture is 450 wide with 225 of black on either side; at 400 x 1200 it is
    // about 889 high, with the bars above and below; at 300 x 500 it is 225 wide, with side bars
    // of 37.5.
    SDL_Point bar;  // a pixel in the black bars, if the window has bars
  } cases[] = {{450, 1000, {-1, -1}}, {900, 1000, {20, 500}}, {400, 1200, {200, 10}}, {300, 500, {10, 250}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Scene scene(c.w, c.h);
    Scene::AddImage(scene.canvas, "red", {-200, 300}, {100, 100}, kRed);
    FramePixels px = scene.Frame();
    ASSERT_EQ(px.width, c.w);
    ASSERT_EQ(px.height, c.h);
    // The square covers x -250 to -150 and y 250 to 350. These are its centre and points 5 units
    // in from two opposite corners, so a shift or a wrong scale shows up.
    for (Vec2 inside : {Vec2(-200, 300), Vec2(-245, 345), Vec2(-155, 255)})
      EXPECT_TRUE(Near(scene.At(px, inside), kRed));
    // One point 10 units beyond each of the four edges.
    for (Vec2 outside : {Vec2(-260, 300), Vec2(-140, 300), Vec2(-200, 360), Vec2(-200, 240)})
      EXPECT_TRUE(Near(scene.At(px, outside), kWhite));
    if (c.bar.x >= 0) {
      EXPECT_TRUE(Near(px.At(c.bar.x, c.bar.y), Color(0, 0, 0)));
    }
  }
}

TEST(Renderer, FollowsAWindowResize) {
  // The offscreen GL surface keeps its first size, so this runs on the software renderer.
  Scene scene(450, 1000, true);
  ASSERT_TRUE(scene.app.renderer()->isSoftware());
  Scene::AddImage(scene.canvas, "red", {300, -700}, {100, 100}, kRed);
  // The size changes after Init, so the viewport has to be worked out again by the time the frame
  // is drawn.
  SDL_SetWindowSize(scene.app.renderer()->window(), 1000, 800);
  FramePixels px = scene.Frame();
  ASSERT_EQ(px.width, 1000);
  ASSERT_EQ(px.height, 800);
  // The height is the limit: 800 / 1600 = 0.5, against 1000 / 720 for the width. The picture is
  // then 360 wide with 320 of black on each side, which is why pixel (100, 400) is black.
  EXPECT_FLOAT_EQ(scene.app.renderer()->viewport().Scale(), 0.5f);
  EXPECT_TRUE(Near(scene.At(px, {300, -700}), kRed));
  EXPECT_TRUE(Near(px.At(100, 400), Color(0, 0, 0)));
}

TEST(Renderer, TransformsOfParentsApply) {
  Scene scene;
  Node* parent = scene.canvas->CreateChild("parent");
  parent->localPosition = {100, -200, 0};
  parent->localScale = {2, 2, 1};
  // The parent's scale doubles both the offset and the size: x = 100 + 2 * 20 = 140, and 100 x 20
  // becomes 200 x 40 before the quarter turn stands it upright.
  Node* bar = Scene::AddImage(parent, "bar", {20, 0}, {100, 20}, kBlue);
  bar->localRotation = 90;  // a tall bar at (140, -200), 40 wide, 200 high
  FramePixels px = scene.Frame();
  EXPECT_TRUE(Near(scene.At(px, {140, -200}), kBlue));
  // The bar reaches 100 units up from y = -200, so -110 is inside it and -90 is just past its end.
  // Without the rotation, (200, -200) would be blue and (140, -110) white.
  EXPECT_TRUE(Near(scene.At(px, {140, -110}), kBlue));
  EXPECT_TRUE(Near(scene.At(px, {140, -90}), kWhite));
  EXPECT_TRUE(Near(scene.At(px, {200, -200}), kWhite));
}

TEST(Renderer, HigherSortingOrderDrawsOnTop) {
  Scene scene;
  // The panels share one place and size, so the centre pixel shows only the one drawn last.
  auto panel = [&](const char* name, int order, bool overrides, Color color) {
    Node* n = Scene::AddImage(scene.canvas, name, {0, 0}, {200, 200}, color);
    auto* c = n->AddComponent<Canvas>();
    c->sortingOrder = order;
    c->overrideSorting = overrides;
    return n;
  };
  panel("high", 5, true, kGreen);
  panel("low", 1, true, kBlue);  // later in the tree, lower order: under
  FramePixels px = scene.Frame();
  EXPECT_TRUE(Near(scene.At(px, {0, 0}), kGreen));

  // Without an override, sibling order decides: the later one is on top.
  Scene plain;
  Scene::AddImage(plain.canvas, "first", {0, 0}, {200, 200}, kGreen);
  Scene::AddImage(plain.canvas, "second", {50, 0}, {200, 200}, kBlue);
  px = plain.Frame();
  EXPECT_TRUE(Near(plain.At(px, {0, 0}), kBlue));
  // The second image starts at x = -50, so at -80 only the first one covers the background.
  EXPECT_TRUE(Near(plain.At(px, {-80, 0}), kGreen));
}

TEST(Renderer, CanvasGroupAlphaBlendsWithWhatIsUnder) {
  Scene scene;
  Node* group = scene.canvas->CreateChild("group");
  group->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Scene::AddImage(group, "red", {0, 0}, {200, 200}, kRed);
  Node* faded = Scene::AddImage(scene.canvas, "faded", {0, -400}, {200, 200}, Color(0, 0, 1, 0.5f));
  faded->AddComponent<CanvasGroup>()->alpha = 0.5f;  // tint alpha and group alpha multiply
  FramePixels px = scene.Frame();
  // Half red over white leaves 0.5 in green and blue.
  EXPECT_TRUE(Near(scene.At(px, {0, 0}), Color(1, 0.5f, 0.5f), 4));
  // The alphas multiply to 0.5 * 0.5 = 0.25, so red and green keep 0.75 of the white. Applying
  // just one of them would give 0.5.
  EXPECT_TRUE(Near(scene.At(px, {0, -400}), Color(0.75f, 0.75f, 1), 4));
}

TEST(Renderer, MaskClipsItsChildren) {
  Scene scene;
  Node* mask = scene.canvas->CreateChild("mask");
  mask->localPosition = {100, 100, 0};
  // The mask covers 50 to 150 on both axes, centred on its node.
  mask->AddComponent<Mask>()->size = {100, 100};
  Scene::AddImage(mask, "big", {0, 0}, {400, 400}, kRed);
  Node* inner = Scene::AddImage(mask, "inner", {0, 0}, {40, 40}, kGreen);
  // No size is set on this Mask; the clip expected below is that of the Image on the same node, 80
  // to 120 on both axes.
  inner->AddComponent<Mask>();  // nested: clips to 40 x 40 inside the outer mask
  // Unclipped, this would cover x 80 to 180, so it overlaps both the inner mask's edge at 120 and
  // the outer one's at 150.
  Scene::AddImage(inner, "deep", {30, 0}, {100, 100}, kBlue);
  Scene::AddImage(scene.canvas, "after", {-200, 100}, {40, 40}, kBlue);  // outside the mask, unclipped
  FramePixels px = scene.Frame();
  EXPECT_TRUE(Near(scene.At(px, {100, 100}), kBlue));
  EXPECT_TRUE(Near(scene.At(px, {100, 140}), kRed));
  EXPECT_TRUE(Near(scene.At(px, {135, 100}), kRed));  // deep reaches here but the inner mask stops it
  EXPECT_TRUE(Near(scene.At(px, {100, 160}), kWhite));
  EXPECT_TRUE(Near(scene.At(px, {160, 100}), kWhite));
  EXPECT_TRUE(Near(scene.At(px, {-200, 100}), kBlue));

  // Switching the mask's node off hides its whole subtree; the children do not reappear unclipped.
  mask->SetActive(false);
  px = scene.Frame();
  EXPECT_TRUE(Near(scene.At(px, {100, 100}), kWhite));
}

TEST(Renderer, FillAmountShowsPartOfTheImage) {
  struct Case {
    FillMethod method;
    bool origin;
    float amount;
    // The image spans -100 to 100. The flag moves the start from left to right, from bottom to
    // top, or turns the radial sweep from clockwise to anticlockwise, starting at the top.
    // Horizontal 0.25 from the right shows x 50 to 100, so 80 is lit and 20 is not. Radial 0.7
    // sweeps 252 degrees, which passes 225 but not the upper left at 315.
    Vec2 shown, hidden;
  } cases[] = {
      {FillMethod::Horizontal, false, 0.5f, {-50, 0}, {50, 0}},
      {FillMethod::Horizontal, true, 0.25f, {80, 0}, {20, 0}},
      {FillMethod::Vertical, false, 0.3f, {0, -80}, {0, 0}},
      {FillMethod::Vertical, true, 0.5f, {0, 50}, {0, -50}},
      {FillMethod::Radial360, false, 0.25f, {50, 50}, {-50, 50}},
      {FillMethod::Radial360, false, 0.7f, {-50, -50}, {-50, 50}},  // (-50, -50) lies at 225 degrees
      {FillMethod::Radial360, true, 0.25f, {-50, 50}, {50, 50}},
  };
  for (const auto& c : cases) {
    // The trace number is the method times ten plus the origin flag, which tells the cases apart
    // in a failure.
    SCOPED_TRACE(int(c.method) * 10 + c.origin);
    Scene scene;
    Node* n = Scene::AddImage(scene.canvas, "fill", {0, 0}, {200, 200}, kRed);
    auto* img = n->GetComponent<Image>();
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    FramePixels px = scene.Frame();
    EXPECT_TRUE(Near(scene.At(px, c.shown), kRed));
    EXPECT_TRUE(Near(scene.At(px, c.hidden), kWhite));
  }
}

TEST(Renderer, SpritesAreTintedAndKeepTheirTextureAcrossFrames) {
  TempAssets assets;
  // A white picture makes the drawn colour equal to the tint, since white multiplied by the tint
  // is the tint.
  assets.WriteSvg("Image/white.svg", "#FFFFFF");
  Scene scene;
  Node* n = Scene::AddImage(scene.canvas, "block", {0, 0}, {100, 100}, Color(1, 0.5f, 0));
  auto* img = n->GetComponent<Image>();
  img->sprite = Resources::Instance().LoadSprite("Image/white");
  ASSERT_NE(img->sprite, nullptr);
  FramePixels px = scene.Frame();
  EXPECT_TRUE(Near(scene.At(px, {0, 0}), Color(1, 0.5f, 0)));
  EXPECT_EQ(img->sprite->textureCount(), 1);
  n->localScale = {1.05f, 1.05f, 1};  // a small pop stays in the same raster
  scene.Frame();
  EXPECT_EQ(img->sprite->textureCount(), 1);
  // Three times the size is too far from the first raster to reuse it, so a second texture is made
  // and the first one is still counted.
  n->localScale = {3, 3, 1};
  scene.Frame();
  EXPECT_EQ(img->sprite->textureCount(), 2);
}

TEST(Renderer, TextDrawsGlyphsWithOutlineAndIsRenderedOnce) {
  Scene scene;
  // A black background lets white glyph pixels and red outline pixels be counted apart from it.
  scene.canvas->Find("bg")->GetComponent<Image>()->color = Color(0, 0, 0);
  auto addText = [&](const char* name, Vec2 pos, const char* s, FontFace face) {
    Node* n = scene.canvas->CreateChild(name);
    n->localPosition = pos;
    auto* t = n->AddComponent<Text>();
    t->text = s;
    t->fontSize = 60;
    t->face = face;
    t->size = {600, 200};
    t->outlineWidth = 4;
    t->outlineColor = kRed;
    return t;
  };
  addText("latin", {0, 300}, "Blockmerge 20", FontFace::Latin);
  addText("chinese", {0, -300}, "\xE5\x90\x88\xE5\xB9\xB6\n\xE6\x96\xB9\xE5\x9D\x97",
          FontFace::Chinese);  // two lines
  FramePixels px = scene.Frame();
  // Counts clearly white and clearly red pixels in a design rectangle. Blended edge pixels may
  // fall in neither group. Design y runs upwards and window y downwards, so the top left corner is
  // centre.y + halfH.
  auto count = [&](Vec2 centre, float halfW, float halfH) {
    int white = 0, red = 0;
    Viewport vp = scene.app.renderer()->viewport();
    Vec3 a = vp.DesignToScreen({centre.x - halfW, centre.y + halfH}),
         b = vp.DesignToScreen({centre.x + halfW, centre.y - halfH});
    for (int y = int(a.y); y < int(b.y); ++y)
      for (int x = int(a.x); x < int(b.x); ++x) {
        SDL_Color c = px.At(x, y);
        if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
        if (c.r > 200 && c.g < 60 && c.b < 60) ++red;
      }
    return std::pair{white, red};
  };
  auto [latinWhite, latinRed] = count({0, 300}, 300, 100);
  EXPECT_GT(latinWhite, 200);
  EXPECT_GT(latinRed, 100);
  // The text box is centred on y = -300, so the two lines lie on either side of that: -300 to -220
  // is above it and -380 to -300 below.
  auto [upperWhite, upperRed] = count({0, -260}, 300, 40);  // first line
  auto [lowerWhite, lowerRed] = count({0, -340}, 300, 40);  // second line
  EXPECT_GT(upperWhite, 50);
  EXPECT_GT(lowerWhite, 50);
  EXPECT_GT(upperRed + lowerRed, 50);

  long rendered = scene.app.renderer()->textRenderCount();
  // One render for each of the two labels.
  EXPECT_EQ(rendered, 2);
  scene.Frame();
  scene.canvas->Find("latin")->GetComponent<Text>()->color.a = 0.5f;  // a fade needs no new texture
  scene.Frame();
  EXPECT_EQ(scene.app.renderer()->textRenderCount(), rendered);
  // New characters need a new texture, while the one for the old string stays cached for now. That
  // makes three: the old and new Latin ones and the Chinese one.
  scene.canvas->Find("latin")->GetComponent<Text>()->text = "Blockmerge 21";
  scene.Frame();
  EXPECT_EQ(scene.app.renderer()->textRenderCount(), rendered + 1);

  // Textures nobody draws any more are freed after a while.
  EXPECT_EQ(scene.app.renderer()->cachedTextCount(), 3);
  scene.canvas->Find("latin")->SetActive(false);
  // The Chinese label is still drawn in each of these frames, so its texture is the one that
  // survives.
  for (int i = 0; i < 200; ++i) scene.app.renderer()->Render(*scene.app.root());
  EXPECT_EQ(scene.app.renderer()->cachedTextCount(), 1);
}

TEST(Renderer, ScreenshotWritesAReadablePng) {
  Scene scene(360, 800);
  Scene::AddImage(scene.canvas, "green", {0, 0}, {720, 800}, kGreen);
  std::string path = std::string(BM_BINARY_DIR) + "/test-screenshot.png";
  // A picture left from an earlier run must not be what gets loaded below.
  std::filesystem::remove(path);
  ASSERT_TRUE(scene.app.SaveScreenshot(path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // RGBA32 means the bytes lie in memory as red, green, blue, alpha on either byte order, which
  // the lambda below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 360);
  EXPECT_EQ(rgba->h, 800);
  auto pixel = [&](int x, int y) {
    // Rows are stepped by the pitch, as a surface may pad them beyond width * 4.
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
  };
  // At scale 0.5 the green image covers rows 200 to 600, so row 400 is green and row 50 is
  // background.
  EXPECT_TRUE(Near(pixel(180, 400), kGreen));
  EXPECT_TRUE(Near(pixel(180, 50), kWhite));
  SDL_FreeSurface(rgba);

  // A path that cannot be opened must be reported through the return value.
  EXPECT_FALSE(scene.app.SaveScreenshot("/nonexistent-folder/shot.png"));
}

TEST(Renderer, StartSceneShowsTheBackgroundAndTitle) {
  Resources::Reset();
  Scene scene(450, 1000);
  // `scene.canvas` must not be used after this; Frame and At go through the app alone. The old
  // canvas has to be gone before the lookups below, because the start scene's root has the same
  // name, "Canvas".
  Node::Destroy(scene.canvas);
  scene.app.Step(0);  // the test canvas is gone; the start scene builds its own
  bm::BuildStartScene(scene.app);
  Node* title = scene.app.root()->Find("Canvas/StartPanel/title");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(title->GetComponent<Text>(), nullptr);
  EXPECT_EQ(title->GetComponent<Text>()->face, FontFace::Latin);
  Node* bg = scene.app.root()->Find("Canvas/StartPanel/bg");
  ASSERT_NE(bg, nullptr);
  ASSERT_NE(bg->GetComponent<Image>()->sprite, nullptr);

  FramePixels px = scene.Frame();
  // The sky darkens towards the top: a flat fill would mean the gradient was lost.
  SDL_Color top = scene.At(px, {-340, 790}), bottom = scene.At(px, {-340, -790});
  EXPECT_TRUE(Near(top, Color::FromHex("#151A33"), 12));
  EXPECT_TRUE(Near(bottom, Color::FromHex("#262C57"), 12));
  // The expected colours sum to 98 at the top and 169 at the bottom, so a margin of 20 leaves room
  // for the tolerance and still rules out one flat colour.
  EXPECT_LT(top.r + top.g + top.b + 20, bottom.r + bottom.g + bottom.b);
  ASSERT_TRUE(scene.app.SaveScreenshot(std::string(BM_BINARY_DIR) + "/start-scene.png"));
}

TEST(Renderer, TextAlignsInsideItsBox) {
  for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
    SCOPED_TRACE(int(align));
    Scene scene;
    scene.canvas->Find("bg")->GetComponent<Image>()->color = Color(0, 0, 0);
    Node* n = scene.canvas->CreateChild("label");
    auto* t = n->AddComponent<Text>();
    t->text = "20";
    t->face = FontFace::Latin;
    t->fontSize = 60;
    t->size = {600, 100};
    t->alignment = align;
    FramePixels px = scene.Frame();
    // The lit columns of the row through the text, in design x.
    float minX = 1e9f, maxX = -1e9f;
    // The limits start crossed over, so a frame with no lit pixel fails the ASSERT_LT instead of
    // passing with made-up edges.
    for (float x = -360; x < 360; x += 2) {
      for (float y = -30; y <= 30; y += 2) {
        SDL_Color c = scene.At(px, {x, y});
        if (c.r > 128) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
        }
      }
    }
    ASSERT_LT(minX, maxX);
    if (align == TextAlign::Left) {
      // The box is 600 wide around x = 0, so its edges are at -300 and 300. The slack covers the
      // space beside a glyph and the 2-unit scan step.
      EXPECT_NEAR(minX, -300, 12);
    } else if (align == TextAlign::Right) {
      EXPECT_NEAR(maxX, 300, 12);
    } else {
      EXPECT_NEAR((minX + maxX) / 2, 0, 8);
    }
  }
}

// Opaque pictures skip blending and 1:1 pictures skip filtering; neither may
// change what a fade or a scaled picture shows.
TEST(Renderer, OpaquePicturesStillFadeAndScaledOnesStillFilter) {
  TempAssets assets;
  assets.WriteSvg("Image/solid.svg", "#0000FF");
  // At 720 x 1600 the scale is 1, so a 100-unit picture takes exactly 100 pixels.
  Scene scene(720, 1600);
  Node* solid = Scene::AddImage(scene.canvas, "solid", {-200, 0}, {100, 100}, kWhite);
  solid->GetComponent<Image>()->sprite = Resources::Instance().LoadSprite("Image/solid");
  Node* faded = Scene::AddImage(scene.canvas, "faded", {200, 0}, {100, 100}, Color(1, 1, 1, 0.5f));
  faded->GetComponent<Image>()->sprite = Resources::Instance().LoadSprite("Image/solid");
  FramePixels px = scene.Frame();
  // Makes sure the picture really counts as opaque; otherwise the checks below would not touch the
  // path that skips blending.
  ASSERT_TRUE(solid->GetComponent<Image>()->sprite->RegionFor(scene.app.renderer()->sdl(), 100, 100).opaque);
  EXPECT_TRUE(Near(scene.At(px, {-200, 0}), kBlue));
  EXPECT_TRUE(Near(scene.At(px, {200, 0}), Color(0.5f, 0.5f, 1), 4)) << "half alpha over white";
  // The opaque one drawn faded afterwards blends too (its texture is shared).
  solid->GetComponent<Image>()->color.a = 0.5f;
  // The same texture was drawn without blending in the frame before, so a blend mode left over
  // from it would show solid blue here.
  px = scene.Frame();
  EXPECT_TRUE(Near(scene.At(px, {-200, 0}), Color(0.5f, 0.5f, 1), 4));
}

TEST(Renderer, OffscreenPresentsLeaveOnlyAFewFramesQueued) {
  // Offscreen a present swaps nothing: a driver drawing on the CPU keeps
  // taking frames while it draws the older ones, and every queued frame holds
  // its commands in memory.
  Scene s(720, 1600);
  if (s.app.renderer()->isSoftware()) GTEST_SKIP() << "only GL queues frames";
  Node* moving = Scene::AddImage(s.canvas, "moving", {0, 0}, {600, 1200}, kRed);
  int most = 0;
  for (int i = 0; i < 60; ++i) {
    // The image moves from one frame to the next, so successive frames differ.
    moving->localPosition = {float(i % 7), 0, 0};
    s.app.renderer()->Draw(*s.app.root());
    // The count is taken after each Draw because the peak is what has to stay within the limit,
    // not the value at the end.
    most = std::max(most, s.app.renderer()->framesInFlight());
  }
  EXPECT_GT(most, 0);  // presents are counted at all
  EXPECT_LE(most, Renderer::kFramesInFlight);
  s.app.renderer()->Finish();
  // Finish waits until nothing is queued.
  EXPECT_EQ(s.app.renderer()->framesInFlight(), 0);
}

// A large picture has a texture of its own; left undrawn while other screens
// show, it goes once the idle ones pass their budget, and comes back as it was.
TEST(Renderer, AnIdleLargePictureIsFreedAndComesBackTheSame) {
  TempAssets assets;
  assets.Write("Image/big.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"1600\">"
               "<rect width=\"720\" height=\"1600\" fill=\"#3060C0\"/>"
               "<circle cx=\"360\" cy=\"700\" r=\"250\" fill=\"#F0A020\" fill-opacity=\"0.7\"/></svg>");
  assets.WriteSvg("Image/other.svg", "#20A040", 720);
  // The budget is shared by all sprites, so it is put back at the end for later tests.
  const size_t budget = Sprite::idleBudgetBytes;
  // With 0 bytes an idle texture has to go. 64 MiB is far above what the picture needs, about 4.6
  // million bytes even at its full 720 x 1600 with four bytes a pixel, so there it has to stay.
  for (size_t allowed : {size_t(0), size_t(64) << 20}) {
    SCOPED_TRACE("budget " + std::to_string(allowed));
    Sprite::idleBudgetBytes = allowed;
    Scene scene;
    Node* big = Scene::AddImage(scene.canvas, "big", {0, 0}, {720, 1600}, kWhite);
    auto* image = big->GetComponent<Image>();
    image->sprite = Resources::Instance().LoadSprite("Image/big");
    Node* other = Scene::AddImage(scene.canvas, "other", {0, 0}, {720, 1600}, kWhite);
    other->GetComponent<Image>()->sprite = Resources::Instance().LoadSprite("Image/other");
    other->SetActive(false);
    const FramePixels shown = scene.Frame();
    ASSERT_EQ(image->sprite->textureCount(), 1);

    big->SetActive(false);
    other->SetActive(true);
    // The picture must be undrawn for more than kIdleFrames frames to count as idle; the extra 60
    // give the clean-up time to run.
    for (uint64_t i = 0; i < Sprite::kIdleFrames + 60; ++i) scene.app.renderer()->Render(*scene.app.root());
    EXPECT_EQ(image->sprite->textureCount(), allowed == 0 ? 0 : 1);
    EXPECT_EQ(other->GetComponent<Image>()->sprite->textureCount(), 1) << "a picture in use went";

    other->SetActive(false);
    big->SetActive(true);
    // With budget 0 this frame makes the texture again from the picture, and with the larger one
    // it uses the kept texture. Both must match the first frame exactly.
    EXPECT_EQ(bm::test::Differences(scene.Frame(), shown, 0), 0);
    EXPECT_EQ(image->sprite->textureCount(), 1);
  }
  Sprite::idleBudgetBytes = budget;
}
