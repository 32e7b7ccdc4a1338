#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "TempAssets.h"
#include "engine/core/App.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// A rounded block with a disc, so its rasters differ with their size.
const char* kBlock = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                     R"(<rect x="0" y="0" width="100" height="100" rx="18" fill="#2F80ED"/>)"
                     R"(<circle cx="50" cy="50" r="30" fill="#F2C94C"/></svg>)";

// One SVG picture on a node whose scale the case drives frame by frame.
struct SizeScene {
  App app{{.offscreen = true, .windowWidth = 450, .windowHeight = 1000}};
  Node* block = nullptr;
  Image* image = nullptr;

  SizeScene() {
    Resources::Reset();
    EXPECT_TRUE(app.Init());
    Node* canvas = app.root()->CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    block = canvas->CreateChild("block");
    image = block->AddComponent<Image>();
    image->size = {100, 100};
    image->sprite = Resources::Instance().LoadSprite("Image/block");
  }
  void Frame(float scale) {
    block->localScale = {scale, scale, 1};
    app.renderer()->Draw(*app.root());
  }
  FramePixels Capture() {
    FramePixels px;
    EXPECT_TRUE(app.renderer()->Capture(*app.root(), px));
    return px;
  }
};

TEST(SpriteSizes, AScaleTweenDoesNotRasteriseEveryFrame) {
  TempAssets assets;
  assets.Write("Image/block.svg", kBlock);
  struct Case {
    const char* what;
    std::function<float(int frame)> scale;  // over 40 frames
    long atMost, atLeast;                   // rasterisations
  } cases[] = {
      {"standing still", [](int) { return 1.0f; }, 1, 1},
      // Rasterised once, at its size at rest, for the whole tween.
      {"popping in from 60 % over 16 frames", [](int f) { return f < 16 ? 0.6f + 0.4f * f / 16 : 1.0f; }, 1,
       1},
      // Borrowing while it shrinks, its own small raster once it stays small.
      {"shrinking to a speck and staying", [](int f) { return std::max(0.05f, 1.0f - f / 20.0f); }, 2, 2},
      {"breathing a little", [](int f) { return 1.0f + 0.3f * float(f % 8) / 8; }, 2, 1},
      {"jumping to four times its size and staying", [](int f) { return f < 20 ? 1.0f : 4.0f; }, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SizeScene scene;
    for (int f = 0; f < 40; ++f) scene.Frame(c.scale(f));
    const long rasters = scene.image->sprite->rasterCount();
    EXPECT_LE(rasters, c.atMost);
    EXPECT_GE(rasters, c.atLeast);
  }
}

// A sparkle popping again and again through a handful of sizes: each size
// is rasterised once, not once per visit (each raster a new place on a page).
TEST(SpriteSizes, SizesShownAgainKeepTheirRasters) {
  TempAssets assets;
  assets.Write("Image/block.svg", kBlock);
  SizeScene scene;
  const float scales[] = {0.3f, 0.45f, 0.6f, 0.8f, 1.0f};
  long firstVisit = 0;
  for (int visit = 0; visit < 3; ++visit) {
    for (float s : scales)
      for (int f = 0; f < 12; ++f) scene.Frame(s);  // long enough to settle at each
    if (visit == 0) firstVisit = scene.image->sprite->rasterCount();
  }
  EXPECT_GE(firstVisit, 4) << "the sizes share rasters: the case shows nothing";
  EXPECT_EQ(scene.image->sprite->rasterCount(), firstVisit);
}

TEST(SpriteSizes, ASizeThatHoldsStillIsDrawnFromItsOwnRaster) {
  TempAssets assets;
  assets.Write("Image/block.svg", kBlock);
  FramePixels want;
  {
    SizeScene fresh;
    fresh.Frame(1.0f);
    want = fresh.Capture();
  }
  SizeScene tweened;
  for (int f = 0; f <= 12; ++f) tweened.Frame(0.5f + 0.5f * f / 12);
  // Held still for a while, it has its own raster before a frame is kept.
  for (int f = 0; f < 10; ++f) tweened.Frame(1.0f);
  const long held = tweened.image->sprite->rasterCount();
  FramePixels got = tweened.Capture();
  EXPECT_EQ(tweened.image->sprite->rasterCount(), held);
  ASSERT_EQ(got.rgba.size(), want.rgba.size());
  EXPECT_TRUE(got.rgba == want.rgba);
  // Captured mid-tween, a picture is rasterised at its size at once.
  const long before = tweened.image->sprite->rasterCount();
  tweened.block->localScale = {1.7f, 1.7f, 1};
  tweened.Capture();
  EXPECT_EQ(tweened.image->sprite->rasterCount(), before + 1);
}

}  // namespace
