/*
 * Turns a PNG or a frame from the renderer into an RGBA surface and measures which share of a box
 * has a given kind of colour. Design points go through a Viewport of the picture's own size, so
 * the same check works for shots of different sizes. ShotShows ties it together: it saves the
 * shot, loads it back and holds each expected share against the picture, with BoxOf giving the box
 * when a node is named.
 */
#include "support/ShotPixels.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace bm::test {

// The channels are promoted to int, so the sums cannot wrap at 255. The last test bites for bluer
// colours: with blue 100, red must be above 190, not just 170.
bool Golden(SDL_Color c) { return c.r > 170 && c.g > 100 && c.b < 120 && c.r > c.b + 90; }
bool Green(SDL_Color c) { return c.g > 140 && c.g > c.r + 40 && c.g > c.b + 40; }
bool Rosy(SDL_Color c) { return c.r > 170 && c.g < 130 && c.r > c.g + 80; }
// The sum runs to 765. Lit starts above 300 and Dark ends below 150, so a colour between them is
// neither.
bool Lit(SDL_Color c) { return c.r + c.g + c.b > 300; }
bool Dark(SDL_Color c) { return c.r + c.g + c.b < 150; }
bool White(SDL_Color c) { return c.r > 235 && c.g > 235 && c.b > 235; }

ShotPixels::ShotPixels(const std::string& pngFile) {
  SDL_Surface* raw = IMG_Load(pngFile.c_str());
  if (!raw) return;
  // RGBA32 puts the bytes in the order r, g, b, a on any machine, which At relies on when it reads
  // them one by one.
  pixels_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
}

ShotPixels::ShotPixels(const engine::FramePixels& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  pixels_ = SDL_CreateRGBSurfaceWithFormat(0, frame.width, frame.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!pixels_) return;
  // Copied row by row because the surface may pad its rows: `pitch` can be more than width * 4,
  // while the frame's rows are packed.
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(static_cast<Uint8*>(pixels_->pixels) + y * pixels_->pitch,
                frame.rgba.data() + size_t(y) * frame.width * 4, size_t(frame.width) * 4);
}

ShotPixels::~ShotPixels() { SDL_FreeSurface(pixels_); }

SDL_Color ShotPixels::At(const engine::Vec3& design) const {
  if (!pixels_) return {0, 0, 0, 0};
  const engine::Vec3 p = engine::Viewport{pixels_->w, pixels_->h}.DesignToScreen(design);
  // Floor and not a plain cast: -0.5 becomes -1 and is turned away below, where a cast would make
  // it 0 and read the edge pixel.
  const int x = static_cast<int>(std::floor(p.x));
  const int y = static_cast<int>(std::floor(p.y));
  if (!pixels_ || x < 0 || y < 0 || x >= pixels_->w || y >= pixels_->h) return {0, 0, 0, 0};
  const Uint8* px = static_cast<const Uint8*>(pixels_->pixels) + y * pixels_->pitch + x * 4;
  return {px[0], px[1], px[2], px[3]};
}

double ShotPixels::Share(const engine::Vec3& centre, engine::Vec2 size, bool (*kind)(SDL_Color)) const {
  // Every other pixel each way is plenty to tell what a box shows.
  constexpr float kStep = 2;
  long seen = 0, taken = 0;
  // The far edges are left out: a box of 10 x 4 is asked at dx -5, -3, -1, 1, 3 and dy -2, 0, so
  // 10 points. Points off the picture count in the total with the colour At gives for them.
  for (float dy = -size.y / 2; dy < size.y / 2; dy += kStep)
    for (float dx = -size.x / 2; dx < size.x / 2; dx += kStep) {
      ++seen;
      if (kind(At(centre + engine::Vec3{dx, dy, 0}))) ++taken;
    }
  // A box without width or height has no points, and gives 0 instead of a division by zero.
  return seen ? static_cast<double>(taken) / static_cast<double>(seen) : 0;
}

double ShotPixels::Share(const engine::Node* node, bool (*kind)(SDL_Color)) const {
  if (!node) return 0;
  const Box box = BoxOf(node);
  return Share(box.centre, box.size, kind);
}

// `node` must not be null. With neither an Image nor a Text the box has no size, so its share is
// 0. The scale is taken without its sign, as a mirrored node would otherwise get a negative size.
Box BoxOf(const engine::Node* node) {
  engine::Vec2 size{0, 0};
  if (const auto* image = node->GetComponent<engine::Image>())
    size = image->size;
  else if (const auto* text = node->GetComponent<engine::Text>())
    size = text->size;
  const engine::Vec3 scale = node->lossyScale();
  return {node->position(), {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)}};
}

bool Box::Overlaps(const Box& other, float gap) const {
  // Both sides are doubled to avoid halving the sizes. Widths 100 and 60 with centres 85 apart:
  // 170 < 160 fails, so they are apart, but a gap of 10 makes it 170 < 180. Boxes that just touch
  // do not overlap at gap 0.
  return std::fabs(centre.x - other.centre.x) * 2 < size.x + other.size.x + 2 * gap &&
         std::fabs(centre.y - other.centre.y) * 2 < size.y + other.size.y + 2 * gap;
}

bool Box::Holds(const Box& inner, float margin) const {
  // Width 100 around width 60, centres 15 apart: 30 + 60 = 90 fits, a margin of 5 gives exactly
  // 100 and still fits, 6 does not.
  return std::fabs(centre.x - inner.centre.x) * 2 + inner.size.x + 2 * margin <= size.x &&
         std::fabs(centre.y - inner.centre.y) * 2 + inner.size.y + 2 * margin <= size.y;
}

std::string ShotFile(engine::App& app, const std::string& name) {
  int w = 0, h = 0;
  SDL_GetWindowSize(app.renderer()->window(), &w, &h);
  std::filesystem::path dir = std::filesystem::path(BM_BINARY_DIR) / "screens";
  std::string sub;
  // A 360 x 800 window with English texts ends up in "360x800-en", so runs of different setups do
  // not overwrite each other's shots.
  if (w != 720 || h != 1600) sub = std::to_string(w) + 'x' + std::to_string(h);
  if (const char* lang = std::getenv("BM_TEST_LANG"); lang && std::string_view(lang) == "en")
    sub.append(sub.empty() ? "en" : "-en");
  if (!sub.empty()) dir /= sub;
  std::filesystem::create_directories(dir);
  return (dir / (name + ".png")).string();
}

void ShotShows(engine::App& app, const std::string& name, const std::vector<Seen>& seen) {
  const std::string file = ShotFile(app, name);
  // ASSERT leaves this function only; the calling test goes on unless it checks for a fatal
  // failure itself.
  ASSERT_TRUE(app.SaveScreenshot(file)) << name;
  const ShotPixels shot(file);
  ASSERT_TRUE(shot.ok()) << file << " does not read back";
  for (const Seen& s : seen) {
    // A missing node fails the test but not the loop, so one run reports every entry that is
    // wrong.
    if (!s.isBox && !s.node) {
      ADD_FAILURE() << name << ": no node for " << s.what;
      continue;
    }
    const double share = s.isBox ? shot.Share(s.centre, s.size, s.kind) : shot.Share(s.node, s.kind);
    EXPECT_GE(share, s.least) << name << ": " << s.what;
  }
}

}  // namespace bm::test
