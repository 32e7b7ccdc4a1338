#pragma once
#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Rectangles of a raster where every texel is fully opaque; unused ones are empty.
using SolidParts = std::array<SDL_FRect, 9>;

// A rasterised picture: a whole texture, or a region of a shared page.
struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  SDL_FRect uv{0, 0, 1, 1};  // where the picture lies in the texture
  int width = 0;             // pixels of the raster
  int height = 0;
  bool opaque = false;  // no transparent pixel
  bool shared = false;  // on an atlas page: its blend and filter are not its own
  // The part of the raster with any cover, and a transparent texel around it
  // (x, y, w, h in fractions of the raster, y down): outside it, drawing the
  // picture changes no pixel.
  SDL_FRect part{0, 0, 1, 1};
  // Where every texel is fully opaque (the same fractions of the raster).
  SolidParts solid{};
  // A round picture: the radius, in texels, of the circle about the raster's
  // middle outside which drawing changes no pixel (filtering's reach from
  // the farthest covered texel). Turned, what it changes stays inside the
  // circle's box where the turned corners' box grows; 0 when no smaller
  // than the raster's corners.
  float round = 0;
  // A round picture opaque about its middle: the radius, in texels, within
  // which filtering reads only fully opaque texels, so that, turned or not,
  // it covers that circle whole; 0 when none.
  float solidRound = 0;
  bool hasMargin() const { return part.x > 0 || part.y > 0 || part.w < 1 || part.h < 1; }
};

// A picture loaded from "Image/<name>.svg" or ".png". Headless programs keep
// only its size; the renderer makes the texture on first draw.
class Sprite {
 public:
  // Textures of their own (large pictures) not drawn for kIdleFrames are
  // idle: a screen not showing, a size a tween left behind. Past the budget
  // (bytes of texels), the longest idle go, and are made again when drawn.
  static constexpr uint64_t kIdleFrames = 600;
  static inline size_t idleBudgetBytes = size_t(12) << 20;

  std::string name;  // e.g. "block/7"
  std::string path;  // file on disk
  int width = 0;     // natural size in design units
  int height = 0;

  Sprite();  // out of line: the texture cache type is private to Sprite.cpp
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // Reads the natural size from the file (SVG width/height or viewBox, PNG
  // header) without decoding the picture; null when the file cannot be read.
  static std::shared_ptr<Sprite> FromFile(const std::string& name, const std::string& path);

  // Why the picture file at `path` could not be drawn, told from its outline
  // without decoding it (unreadable, empty, no size, cut short); "" when it
  // looks whole.
  static std::string FileFault(const std::string& path);

  bool isVector() const;
  // Texture rasterised at (about) the asked pixel size; cached per size bucket.
  // SVGs are rasterised at the next bucket up, so a scaled sprite stays crisp
  // without being redrawn every frame; PNGs have one texture at natural size.
  // Null when the picture cannot be decoded (logged once).
  SDL_Texture* TextureFor(SDL_Renderer* renderer, int pixelWidth, int pixelHeight);
  // The same with where the picture lies: small rasters go on the renderer's
  // shared atlas pages (when it has an atlas), large ones get their own texture.
  // With `mayBorrow`, a size asked for only in the last few frames (a scale
  // tween) is drawn from a raster of a near size until it holds still; when
  // there is none, the size at rest (`restWidth` x `restHeight`, the picture
  // unscaled), if larger, is rasterised for the whole tween.
  SpriteTexture RegionFor(SDL_Renderer* renderer, int pixelWidth, int pixelHeight, bool mayBorrow = false,
                          int restWidth = 0, int restHeight = 0);
  // Live textures of this sprite (for tests and the benchmark).
  int textureCount() const;
  // Times the picture has been decoded or rasterised.
  long rasterCount() const;

  // The renderer that made every texture is going away; SDL frees the
  // textures with it, so they are forgotten, not destroyed.
  static void OnRendererDestroyed();
  // Counts frames for sizes that must hold still before they are rasterised,
  // and frees the longest idle textures of their own past a budget.
  static void EndFrame();

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

// True for a texture of its own made from a picture without a single
// transparent pixel (shared pages tell it per region: SpriteTexture::opaque).
bool SpriteIsOpaque(SDL_Texture* texture);

}  // namespace engine
