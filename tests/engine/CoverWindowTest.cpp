/*
 * Opens offscreen windows of several shapes and checks that a background with CoverWindow fills
 * each one. Each case builds an App with a canvas and a red 720 x 1600 image, steps it, then
 * checks the image's size through the viewport scale and reads pixels back at the window's edges.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/App.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CoverWindow.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// A window of another shape than the design's shows the covering picture out
// to its edges, where it used to show black bars.
TEST(CoverWindow, ABackgroundCoversAWindowOfAnyShape) {
  struct Case {
    int width, height;
  };
  // The picture's width over height is 0.45. The windows have 0.75, 0.56, 0.45 and 0.33, so they
  // are wider, wider, equal and narrower.
  const Case cases[] = {{768, 1024}, {360, 640}, {450, 1000}, {400, 1200}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height));
    App app({.offscreen = true, .windowWidth = k.width, .windowHeight = k.height});
    ASSERT_TRUE(app.Init());
    Node* canvas = app.root()->CreateChild("Canvas");
    canvas->AddComponent<Canvas>();
    Node* bg = canvas->CreateChild("bg");
    Image* img = bg->AddComponent<Image>();
    img->size = {720, 1600};
    img->color = Color(1, 0, 0, 1);
    bg->AddComponent<CoverWindow>();
    app.Step(1.0f / 60);
    app.Step(1.0f / 60);

    const Viewport& vp = app.renderer()->viewport();
    // The size is in design units, and Scale turns it into window pixels; half a pixel is allowed
    // for rounding.
    EXPECT_GE(img->size.x * vp.Scale(), float(k.width) - 0.5f);
    EXPECT_GE(img->size.y * vp.Scale(), float(k.height) - 0.5f);
    EXPECT_NEAR(img->size.x / img->size.y, 720.0f / 1600.0f, 1e-4f) << "it keeps its shape";
    EXPECT_GE(img->size.x, 720.0f) << "never smaller than the view gives it";

    std::vector<Uint32> px(size_t(k.width) * size_t(k.height));
    ASSERT_EQ(
        SDL_RenderReadPixels(app.renderer()->sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), k.width * 4),
        0);
    // The top left corner, the middle of the right edge and a point near the bottom left, where
    // bars at the sides, top or bottom would show.
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{k.width - 1, k.height / 2}, std::pair{1, k.height - 2}}) {
      // RGBA32 is defined by byte order, so byte 0 is red and byte 1 green on any machine.
      const auto* c = reinterpret_cast<const Uint8*>(&px[size_t(y) * size_t(k.width) + size_t(x)]);
      EXPECT_GT(c[0], 200) << "at " << x << "," << y << ": the picture, not a bar";
      EXPECT_LT(c[1], 40) << "at " << x << "," << y;
    }
  }
}

}  // namespace
