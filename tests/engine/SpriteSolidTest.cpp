#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Resources.h"
#include "engine/resource/Sprite.h"
#include "support/SvgRaster.h"

using namespace engine;

namespace {

// Whatever a picture of the game calls solid is opaque texel for texel (what
// is drawn under it is left out of the frame), and its covered part holds
// every texel with any cover (what lies outside is left out too), at the
// sizes the screens draw it and others; a round one's circle holds them too,
// and one opaque about its middle is so within its solid circle.
TEST(SpriteSolid, EveryPictureOfTheGameIsSolidAndCoveredWhereItSaysSo) {
  App app({.offscreen = true, .windowWidth = 450, .windowHeight = 1000});
  ASSERT_TRUE(app.Init());
  SDL_Renderer* renderer = app.renderer()->sdl();
  int pictures = 0, solidParts = 0, rounds = 0, solidRounds = 0;
  const std::filesystem::path images = std::filesystem::path(Paths::AssetsDir()) / "Image";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(images)) {
    if (entry.path().extension() != ".svg") continue;
    std::string name = std::filesystem::relative(entry.path(), images).replace_extension().generic_string();
    auto sprite = Resources::Instance().LoadSprite("Image/" + name);
    ASSERT_NE(sprite, nullptr) << name;
    for (float scale : {0.71f, 1.0f, 1.37f}) {
      const int pw = std::max(1, int(sprite->width * scale)), ph = std::max(1, int(sprite->height * scale));
      const SpriteTexture st = sprite->RegionFor(renderer, pw, ph);
      if (!st.texture) continue;
      // The raster the sprite made, made again the same way, to read its texels.
      SDL_Surface* s = bm::test::RasteriseSvg(sprite->path, st.width, st.height);
      ASSERT_NE(s, nullptr) << name;
      ++pictures;
      auto alpha = [&](int x, int y) {
        return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3];
      };
      for (const SDL_FRect& f : st.solid) {
        if (f.w <= 0 || f.h <= 0) continue;
        ++solidParts;
        const int x0 = int(std::lround(f.x * s->w)), y0 = int(std::lround(f.y * s->h));
        const int x1 = int(std::lround((f.x + f.w) * s->w)), y1 = int(std::lround((f.y + f.h) * s->h));
        int holes = 0;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) holes += alpha(x, y) != 255;
        EXPECT_EQ(holes, 0) << name << " at " << st.width << " x " << st.height;
      }
      const int cx0 = int(std::lround(st.part.x * s->w)), cy0 = int(std::lround(st.part.y * s->h));
      const int cx1 = int(std::lround((st.part.x + st.part.w) * s->w));
      const int cy1 = int(std::lround((st.part.y + st.part.h) * s->h));
      // Covered texels lie inside the part, a transparent texel in from each
      // side that is not the raster's own edge.
      const int inX0 = cx0 + (cx0 > 0), inX1 = cx1 - (cx1 < s->w);
      const int inY0 = cy0 + (cy0 > 0), inY1 = cy1 - (cy1 < s->h);
      int outside = 0;
      for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
          if (alpha(x, y) && (x < inX0 || x >= inX1 || y < inY0 || y >= inY1)) ++outside;
      EXPECT_EQ(outside, 0) << name << " at " << st.width << " x " << st.height;
      // A round picture's every covered texel, and filtering's reach from it,
      // lies inside its circle.
      if (st.round > 0) {
        ++rounds;
        int beyond = 0;
        for (int y = 0; y < s->h; ++y)
          for (int x = 0; x < s->w; ++x)
            beyond += alpha(x, y) &&
                      std::hypot(x + 0.5 - s->w * 0.5, y + 0.5 - s->h * 0.5) + std::sqrt(2.0) > st.round;
        EXPECT_EQ(beyond, 0) << name << " at " << st.width << " x " << st.height;
      }
      // And one opaque about its middle is opaque as far as filtering reads from its solid circle.
      if (st.solidRound > 0) {
        ++solidRounds;
        int seeThrough = 0;
        for (int y = 0; y < s->h; ++y)
          for (int x = 0; x < s->w; ++x)
            seeThrough += alpha(x, y) != 255 && std::hypot(x + 0.5 - s->w * 0.5, y + 0.5 - s->h * 0.5) <
                                                    st.solidRound + std::sqrt(2.0);
        EXPECT_EQ(seeThrough, 0) << name << " at " << st.width << " x " << st.height;
      }
      SDL_FreeSurface(s);
    }
  }
  EXPECT_GT(pictures, 50);
  EXPECT_GT(solidParts, pictures) << "the blocks and tiles have solid parts";
  EXPECT_GT(rounds, 0) << "the wheels and the starburst are round";
  EXPECT_GT(solidRounds, 0) << "the wheels are opaque about their middle";
}

}  // namespace
