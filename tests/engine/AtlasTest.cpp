/*
 * Checks the texture atlas against a real offscreen SDL renderer: where regions are placed, how
 * pages grow and are freed, and how text and sprites share them. The tests open a Window and,
 * except for the sprite one, build an Atlas on its renderer, then add surfaces and check the
 * returned rectangles or the pixels read back. The ageing tests simulate frames by calling Use on
 * what is drawn and then EndFrame. Tests hold on to their AtlasRegion handles, so a region whose
 * page has gone shows as a failed Has or Use.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TempAssets.h"
#include "engine/core/App.h"
#include "engine/render/Atlas.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/resource/Resources.h"
#include "engine/resource/Sprite.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// An offscreen window whose renderer the atlas draws with.
struct Window {
  // The app owns the renderer and sdl only borrows it. Tests declare their Window before the
  // Atlas, so the atlas is destroyed while the renderer still exists.
  App app{{.offscreen = true, .windowWidth = 256, .windowHeight = 256}};
  SDL_Renderer* sdl = nullptr;
  Window() {
    EXPECT_TRUE(app.Init());
    sdl = app.renderer()->sdl();
  }
};

// Returns a surface the caller must free.
SDL_Surface* Solid(int w, int h, SDL_Color c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  return s;
}

// Frees the surface as soon as Add returns, so a region drawn later has to have its pixels in the
// atlas by then. The second argument is true only for a colour of full alpha.
AtlasRegion AddSolid(Atlas& atlas, int w, int h, SDL_Color c = {255, 255, 255, 255}) {
  SDL_Surface* s = Solid(w, h, c);
  AtlasRegion r = atlas.Add(s, c.a == 255);
  SDL_FreeSurface(s);
  return r;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: with x 0 and
// width 10 beside x 10, the test 10 < 10 fails.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

TEST(Atlas, RegionsOnAPageNeverOverlapAndKeepAGapForFiltering) {
  Window win;
  Atlas atlas(win.sdl, 128);
  std::vector<AtlasRegion> regions;
  // One round covers 5732 pixels, so three rounds need 17196, more than the 16384 of a 128 x 128
  // page even before borders. That forces a second page. 126 is the widest region that fits, as
  // its two border pixels bring it to 128.
  const int sizes[][2] = {{30, 10}, {10, 30}, {60, 20}, {1, 1}, {126, 5}, {40, 40}, {17, 3}, {50, 33}};
  for (int round = 0; round < 3; ++round)
    for (auto& s : sizes) {
      AtlasRegion r = AddSolid(atlas, s[0], s[1]);
      ASSERT_TRUE(r) << s[0] << " x " << s[1];
      EXPECT_EQ(r.rect.w, s[0]);
      EXPECT_EQ(r.rect.h, s[1]);
      EXPECT_GE(r.rect.x, 1);
      EXPECT_GE(r.rect.y, 1);
      EXPECT_LE(r.rect.x + r.rect.w, 127);
      EXPECT_LE(r.rect.y + r.rect.h, 127);
      // uv is a fraction of the page, so a region 30 wide has a uv.w of 30/128.
      EXPECT_FLOAT_EQ(r.uv.x * 128, r.rect.x);
      EXPECT_FLOAT_EQ(r.uv.w * 128, r.rect.w);
      regions.push_back(r);
    }
  EXPECT_GT(atlas.pageCount(), 1) << "the regions do not fit on one page";
  for (size_t i = 0; i < regions.size(); ++i)
    for (size_t j = i + 1; j < regions.size(); ++j) {
      if (regions[i].page != regions[j].page) continue;
      // Grown by the one-pixel border each keeps: borders must not touch either.
      SDL_Rect a = regions[i].rect, b = regions[j].rect;
      // Grown rectangles may meet but not overlap, which leaves at least two pixels between
      // regions. One at x 1 with width 30 grows to cover 0 up to 32, so its neighbour can start at
      // 33 at the earliest.
      a = {a.x - 1, a.y - 1, a.w + 2, a.h + 2};
      b = {b.x - 1, b.y - 1, b.w + 2, b.h + 2};
      EXPECT_FALSE(Overlap(a, b)) << i << " and " << j;
    }
  // Too large for a shared page: the caller keeps its own texture.
  EXPECT_FALSE(AddSolid(atlas, 127, 10));
  // The region above fails because 127 and two border pixels make 129, wider than the page. This
  // one is a single pixel over the side limit and is refused although it is only 4 high.
  EXPECT_FALSE(AddSolid(atlas, Atlas::kMaxRegionSide + 1, 4));
}

// Neighbouring regions of other colours, each drawn scaled up with linear
// filtering, show only their own colour right up to their edges.
TEST(Atlas, ScaledRegionsDoNotBleedIntoEachOther) {
  Window win;
  Atlas atlas(win.sdl, 64);
  const SDL_Color colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  std::vector<AtlasRegion> regions;
  for (auto& c : colours) regions.push_back(AddSolid(atlas, 8, 8, c));
  // All four must be on one page, or they would not be neighbours and the test would prove
  // nothing.
  ASSERT_EQ(atlas.pageCount(), 1);
  for (size_t i = 0; i < regions.size(); ++i) {
    SDL_Texture* tex = atlas.Use(regions[i]);
    ASSERT_NE(tex, nullptr);
    // Without blending, the filtered colour replaces the black background as it is, so the
    // comparison below sees exactly what was sampled.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(win.sdl, 0, 0, 0, 255);
    SDL_RenderSetClipRect(win.sdl, nullptr);
    SDL_RenderClear(win.sdl);
    const SDL_FRect& uv = regions[i].uv;
    // Eight texels stretch over 80 pixels, ten pixels each. The centre of pixel 11 is 1.0 past x0,
    // or 0.1 texel into the region, so linear filtering takes 40% of its value from the border
    // column outside. The colour stays pure only if that border repeats the region's own edge.
    const float x0 = 10.5f, y0 = 10.25f, x1 = 90.5f, y1 = 90.25f;  // not on whole pixels
    SDL_Vertex v[4] = {{{x0, y0}, {255, 255, 255, 255}, {uv.x, uv.y}},
                       {{x1, y0}, {255, 255, 255, 255}, {uv.x + uv.w, uv.y}},
                       {{x1, y1}, {255, 255, 255, 255}, {uv.x + uv.w, uv.y + uv.h}},
                       {{x0, y1}, {255, 255, 255, 255}, {uv.x, uv.y + uv.h}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(SDL_RenderGeometry(win.sdl, tex, v, 4, idx, 6), 0);
    std::vector<uint8_t> px(256 * 256 * 4);
    ASSERT_EQ(SDL_RenderReadPixels(win.sdl, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 256 * 4), 0);
    int wrong = 0;
    // Pixels 10 and 90 are only partly covered by the square, so the check runs over 11 to 89,
    // which lie wholly inside it.
    for (int y = 11; y < 90; ++y)
      for (int x = 11; x < 90; ++x) {
        const uint8_t* p = px.data() + (y * 256 + x) * 4;
        if (p[0] != colours[i].r || p[1] != colours[i].g || p[2] != colours[i].b) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "region " << i;
  }
  // The blend mode belongs to the texture, which all four regions share, so setting it back
  // through one region does it for the whole page.
  SDL_SetTextureBlendMode(atlas.Use(regions[0]), SDL_BLENDMODE_BLEND);
}

// Each pixel its own colour, so a region read from a shifted or flipped place shows.
SDL_Surface* Patterned(int w, int h, int seed) {
  // The pitch is in bytes, so pitch / 4 steps whole rows of 32-bit pixels, padding included. Green
  // grows with x and blue with y without wrapping below 64, enough for the sizes used here; the
  // seed shifts only red, to tell pictures apart. The caller frees the surface.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
          SDL_MapRGBA(s->format, Uint8(seed * 37 + x * 5 + y * 11), Uint8(x * 4), Uint8(y * 4), 255);
  return s;
}

// A page starts small and grows as regions come; regions made before it grew
// still draw their own pixels from the larger page.
TEST(Atlas, AGrowingPageKeepsEveryRegionsPixelsInPlace) {
  Window win;
  Atlas atlas(win.sdl, 256);
  std::vector<SDL_Surface*> pictures;
  std::vector<AtlasRegion> regions;
  std::vector<int> rows;
  const int sizes[][2] = {{30, 10}, {12, 20}, {50, 33}, {7, 7},  {40, 40},
                          {25, 25}, {60, 18}, {9, 31},  {44, 12}};
  for (auto& s : sizes) {
    // The pictures stay alive until the end because the drawn pixels are compared with them. Each
    // one's seed is its index.
    pictures.push_back(Patterned(s[0], s[1], int(pictures.size())));
    regions.push_back(atlas.Add(pictures.back(), true));
    ASSERT_TRUE(regions.back()) << s[0] << " x " << s[1];
    // The row count is noted after each addition, so the first and last entries show whether the
    // page started small and grew.
    rows.push_back(atlas.pageRows());
  }
  ASSERT_EQ(atlas.pageCount(), 1);
  EXPECT_LT(rows.front(), 256) << "a page holding one small picture is paid for whole";
  EXPECT_GT(rows.back(), rows.front()) << "the page never grew";
  for (size_t i = 0; i < regions.size(); ++i) {
    SCOPED_TRACE("region " + std::to_string(i));
    SDL_Texture* tex = atlas.Use(regions[i]);
    ASSERT_NE(tex, nullptr);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(win.sdl, 0, 0, 0, 255);
    SDL_RenderClear(win.sdl);
    const SDL_FRect& uv = regions[i].uv;
    // Drawn at its own size from the origin, each pixel centre falls on a texel centre. Filtering
    // then mixes nothing in and the colours can be compared exactly.
    const float w = float(pictures[i]->w), h = float(pictures[i]->h);
    SDL_Vertex v[4] = {{{0, 0}, {255, 255, 255, 255}, {uv.x, uv.y}},
                       {{w, 0}, {255, 255, 255, 255}, {uv.x + uv.w, uv.y}},
                       {{w, h}, {255, 255, 255, 255}, {uv.x + uv.w, uv.y + uv.h}},
                       {{0, h}, {255, 255, 255, 255}, {uv.x, uv.y + uv.h}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(SDL_RenderGeometry(win.sdl, tex, v, 4, idx, 6), 0);
    std::vector<Uint32> px(256 * 256);
    ASSERT_EQ(SDL_RenderReadPixels(win.sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 256 * 4), 0);
    // The mask drops the top byte, which is alpha in ARGB8888, so only the colours count.
    int wrong = 0;
    for (int y = 0; y < pictures[i]->h; ++y)
      for (int x = 0; x < pictures[i]->w; ++x)
        if ((px[y * 256 + x] & 0xFFFFFF) !=
            (static_cast<Uint32*>(pictures[i]->pixels)[y * pictures[i]->pitch / 4 + x] & 0xFFFFFF))
          ++wrong;
    EXPECT_EQ(wrong, 0);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }
  for (SDL_Surface* s : pictures) SDL_FreeSurface(s);
}

TEST(Atlas, APageNobodyDrawsFromIsFreedAndItsRegionsAreGone) {
  Window win;
  Atlas atlas(win.sdl, 64);
  AtlasRegion idle = AddSolid(atlas, 60, 60);
  AtlasRegion busy = AddSolid(atlas, 60, 60);  // does not fit beside: a second page
  ASSERT_TRUE(idle && busy);
  ASSERT_EQ(atlas.pageCount(), 2);
  // Only busy is used in these frames, so the idle page grows old while the other stays fresh.
  for (uint64_t f = 0; f < Atlas::kMaxAge; ++f) {
    ASSERT_NE(atlas.Use(busy), nullptr);
    atlas.EndFrame();
  }
  EXPECT_TRUE(atlas.Has(idle)) << "still within its grace";
  // The 60 further frames are slack: the test requires the idle page to be gone by the end of
  // them, without fixing the exact frame.
  for (int f = 0; f < 60; ++f) {
    ASSERT_NE(atlas.Use(busy), nullptr);
    atlas.EndFrame();
  }
  EXPECT_EQ(atlas.pageCount(), 1);
  EXPECT_FALSE(atlas.Has(idle));
  // An old handle may still be asked about after its page is freed; it answers with null.
  EXPECT_EQ(atlas.Use(idle), nullptr);
  EXPECT_TRUE(atlas.Has(busy));
}

// A label drawn every frame beside a score that changes every frame: the
// pages in use stay few, however long it runs.
TEST(Atlas, ChurnFreesFullPagesThatAreMostlyStale) {
  Window win;
  Atlas atlas(win.sdl, 128);
  AtlasRegion label = AddSolid(atlas, 30, 12);
  int most = 0, remade = 0;
  for (int f = 0; f < 1000; ++f) {
    // Use also reports whether the region still exists, so an owner has to be ready for null each
    // frame and add its picture again.
    if (!atlas.Use(label)) {
      label = AddSolid(atlas, 30, 12);  // its page went: the owner makes it again
      ++remade;
    }
    // Each score is added, used in this one frame and then abandoned, so stale regions pile up
    // around the label.
    AtlasRegion score = AddSolid(atlas, 20, 12);
    ASSERT_TRUE(score);
    ASSERT_NE(atlas.Use(score), nullptr);
    atlas.EndFrame();
    most = std::max(most, atlas.pageCount());
  }
  // About 50 scores fit on a page and live 120 to 150 frames.
  EXPECT_LE(most, 5);
  EXPECT_GT(remade, 0) << "the label's page was kept although nearly all of it was stale";
  EXPECT_NE(atlas.Use(label), nullptr);
}

TEST(Atlas, TextChangingEveryFrameKeepsTextsAndPagesBounded) {
  Window win;
  Atlas atlas(win.sdl, 256);
  TextCache texts(win.sdl, &atlas);
  Text label, score;
  label.text = "Best";
  score.fontSize = label.fontSize = 30;
  int mostPages = 0, mostTexts = 0, earlyPages = 0;
  for (int f = 0; f < 1000; ++f) {
    // The peak at half time is kept so that the end can be compared with it: a slow leak would go
    // on raising the peak in the second half.
    if (f == 500) earlyPages = mostPages;
    // The values run from 1000 to 7993, so each text is new but has four digits and takes up about
    // the same room.
    score.text = std::to_string(1000 + f * 7);
    TextCache::Rendered l = texts.Get(label, 1.0f), s = texts.Get(score, 1.0f);
    ASSERT_NE(l.texture, nullptr);
    ASSERT_NE(s.texture, nullptr);
    EXPECT_TRUE(l.shared && s.shared);
    texts.EndFrame();
    atlas.EndFrame();
    mostPages = std::max(mostPages, atlas.pageCount());
    mostTexts = std::max(mostTexts, texts.size());
  }
  // The 1000 different scores and at least one rendering of the label make 1001.
  EXPECT_GT(texts.renderCount(), 1000);
  EXPECT_LE(mostTexts, 160);
  // A few dozen scores fit on a page; kept they would take some 50 pages.
  EXPECT_LE(mostPages, 12);
  EXPECT_LE(mostPages, earlyPages + 1) << "pages keep growing";
  EXPECT_LE(atlas.regionCount(), 400);
}

TEST(Atlas, SmallSpritesShareAPageAndLargeOnesKeepTheirOwn) {
  // The two pictures have to be written before LoadSprite looks for them below.
  TempAssets assets;
  assets.WriteSvg("Image/red.svg", "#FF0000");
  assets.WriteSvg("Image/blue.svg", "#0000FF");
  Window win;
  auto red = Resources::Instance().LoadSprite("Image/red");
  auto blue = Resources::Instance().LoadSprite("Image/blue");
  ASSERT_TRUE(red && blue);
  SpriteTexture a = red->RegionFor(win.sdl, 100, 100), b = blue->RegionFor(win.sdl, 100, 100);
  ASSERT_NE(a.texture, nullptr);
  EXPECT_TRUE(a.shared && b.shared);
  EXPECT_EQ(a.texture, b.texture) << "one page, so the two draws batch";
  EXPECT_TRUE(a.uv.x != b.uv.x || a.uv.y != b.uv.y);
  EXPECT_TRUE(a.opaque && b.opaque);
  // Asking again for the same size must return the existing texture, not make another.
  EXPECT_EQ(red->TextureFor(win.sdl, 100, 100), a.texture) << "the same raster again";
  SpriteTexture big = red->RegionFor(win.sdl, 1000, 1000);
  ASSERT_NE(big.texture, nullptr);
  EXPECT_FALSE(big.shared);
  EXPECT_NE(big.texture, a.texture);
  EXPECT_TRUE(SpriteIsOpaque(big.texture));
  // Red was asked for at two sizes, 100 and 1000; the repeated request for 100 added nothing.
  EXPECT_EQ(red->textureCount(), 2);
}
