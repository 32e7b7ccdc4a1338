#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/resource/VisiblePieces.h"

namespace {

using engine::Coverage;
using engine::VisiblePieces;

// A picture of `size` texels whose alpha is given per texel.
SDL_Surface* Picture(int w, int h, const std::function<int(int x, int y)>& alpha) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* px = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<Uint8>(alpha(x, y));
    }
  return s;
}

// Whether texel (x, y) of a w x h picture lies in one of the pieces.
bool Inside(const std::vector<SDL_FRect>& pieces, int w, int h, int x, int y) {
  for (const SDL_FRect& p : pieces)
    if (x >= std::lround(p.x * w) && x < std::lround((p.x + p.w) * w) && y >= std::lround(p.y * h) &&
        y < std::lround((p.y + p.h) * h))
      return true;
  return false;
}

TEST(VisiblePieces, EveryTexelThatShowsAndItsNeighboursAreKept) {
  struct Case {
    const char* what;
    int w, h;
    std::function<int(int, int)> alpha;
    bool cut;  // whether the picture is cut into pieces at all
  } cases[] = {
      {"a ring", 200, 200,
       [](int x, int y) {
         double r = std::hypot(x + 0.5 - 100, y + 0.5 - 100);
         return r > 70 && r < 98 ? 200 : 0;
       },
       true},
      // Its bands would still hold most of the box: drawn whole.
      {"a soft disc fading out at its rim", 160, 160,
       [](int x, int y) {
         double r = std::hypot(x + 0.5 - 80, y + 0.5 - 80);
         return r < 80 ? int(255 * (1 - r / 80)) : 0;
       },
       false},
      {"a streak in a wide box", 96, 64, [](int, int y) { return y >= 28 && y < 36 ? 255 : 0; }, true},
      {"two dots far apart", 120, 60, [](int x, int y) { return (x == 5 || x == 110) && y == 30 ? 1 : 0; },
       true},
      {"an opaque picture", 100, 100, [](int, int) { return 255; }, false},
      {"a square with a faint margin", 100, 100, [](int, int) { return 3; }, false},
      {"a picture too small to cut", 40, 40, [](int x, int) { return x < 5 ? 255 : 0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* s = Picture(c.w, c.h, c.alpha);
    const std::vector<SDL_FRect> pieces = VisiblePieces(s);
    SDL_FreeSurface(s);
    EXPECT_EQ(!pieces.empty(), c.cut);
    if (pieces.empty()) {
      EXPECT_EQ(Coverage(pieces), 1.0f);
      continue;
    }
    EXPECT_LT(Coverage(pieces), 0.85f);
    // A filtered draw samples a texel around each pixel: every texel next to
    // one that shows must be drawn too, and pieces never overlap.
    int missing = 0, twice = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        int inPieces = 0;
        for (const SDL_FRect& p : pieces) inPieces += Inside({p}, c.w, c.h, x, y) ? 1 : 0;
        twice += inPieces > 1 ? 1 : 0;
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            near = near || (nx >= 0 && ny >= 0 && nx < c.w && ny < c.h && c.alpha(nx, ny) > 0);
          }
        missing += near && inPieces == 0 ? 1 : 0;
      }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(twice, 0);
  }
}

}  // namespace
