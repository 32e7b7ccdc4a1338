#include "engine/resource/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Atlas.h"
#include "engine/resource/RasterCache.h"

namespace engine {
namespace {

// Bumped whenever a renderer is destroyed: textures of an older generation
// died with their renderer.
uint64_t rendererGeneration = 1;
uint64_t useTick = 0;
uint64_t frameNumber = 1;
// A size wanted this many frames in a row is rasterised; until then a raster
// at most this many buckets away (twice or half the size) stands in for it,
// so a block scaling in does not rasterise a new size every frame.
constexpr uint64_t kSettleFrames = 8;
constexpr int kBorrowBuckets = 4;

// An SVG keeps at most this many rasterised sizes of their own textures, and
// this many on shared pages; the least recently used of the kind goes. A
// sparkle that pops through a handful of sizes keeps them all: made again
// each time, every one would take a new place on the page.
constexpr size_t kMaxBuckets = 3;
constexpr size_t kMaxSharedBuckets = 8;
constexpr int kMaxTextureSide = 4096;
// Marks (as texture user data) a texture whose every pixel is opaque.
constexpr char kOpaqueMark[] = "opaque";

bool SurfaceIsOpaque(SDL_Surface* surface) {
  if (!surface->format->Amask) return true;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return false;
  bool opaque = true;
  const auto* row = static_cast<const Uint8*>(rgba->pixels);
  for (int y = 0; y < rgba->h && opaque; ++y, row += rgba->pitch)
    for (int x = 0; x < rgba->w; ++x)
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  SDL_FreeSurface(rgba);
  return opaque;
}

// The texels with any cover, and one transparent texel around them (what
// filtering reads of a picture); the whole picture when the margin is thin.
SDL_Rect CoveredPart(SDL_Surface* surface) {
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  if (!surface->format->Amask || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return whole;
  const Uint32 amask = surface->format->Amask;
  int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
  const auto* row = static_cast<const Uint8*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y, row += surface->pitch) {
    const auto* px = reinterpret_cast<const Uint32*>(row);
    for (int x = 0; x < surface->w; ++x)
      if (px[x] & amask) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = y;
      }
  }
  if (x1 < 0) return whole;  // nothing drawn at all: rare, left as it is
  SDL_Rect part{std::max(0, x0 - 1), std::max(0, y0 - 1), 0, 0};
  part.w = std::min(surface->w, x1 + 2) - part.x;
  part.h = std::min(surface->h, y1 + 2) - part.y;
  // Below a tenth less, not worth a clip of its own.
  if (double(part.w) * part.h > 0.9 * double(whole.w) * whole.h) return whole;
  return part;
}

// The radius of what a round picture covers, about the raster's middle, in
// texels: the farthest centre of a texel with any cover, plus the farthest
// texel centre filtering reads from a point (the diagonal of a texel), plus
// half a texel against rounding. 0 when that reaches the raster's corners.
float CoveredRadius(SDL_Surface* surface) {
  if (!surface->format->Amask || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return 0;
  const Uint32 amask = surface->format->Amask;
  const double mx = surface->w * 0.5, my = surface->h * 0.5;
  double farthest = -1;  // squared
  const auto* row = static_cast<const Uint8*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y, row += surface->pitch) {
    const auto* px = reinterpret_cast<const Uint32*>(row);
    // Only a row's outermost covered texels can be its farthest.
    int x0 = 0, x1 = surface->w - 1;
    while (x0 < surface->w && !(px[x0] & amask)) ++x0;
    if (x0 == surface->w) continue;
    while (!(px[x1] & amask)) --x1;
    const double dy = y + 0.5 - my;
    for (int x : {x0, x1}) farthest = std::max(farthest, (x + 0.5 - mx) * (x + 0.5 - mx) + dy * dy);
  }
  if (farthest < 0) return 0;
  const double radius = std::sqrt(farthest) + std::sqrt(2.0) + 0.5;
  return radius < std::hypot(mx, my) ? float(radius) : 0;
}

// The radius about the raster's middle, in texels, within which filtering
// reads only fully opaque texels: the nearest centre of a texel that is not,
// less the farthest texel centre filtering reads from a point and half a
// texel against rounding. 0 when that leaves nothing.
float OpaqueRadius(SDL_Surface* surface) {
  if (!surface->format->Amask || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return 0;
  const Uint32 amask = surface->format->Amask;
  const double mx = surface->w * 0.5, my = surface->h * 0.5;
  double nearest = mx * mx + my * my;  // squared; the corners, when all is opaque
  const auto* row = static_cast<const Uint8*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y, row += surface->pitch) {
    const double dy = y + 0.5 - my;
    if (dy * dy >= nearest) continue;
    const auto* px = reinterpret_cast<const Uint32*>(row);
    for (int x = 0; x < surface->w; ++x)
      if ((px[x] & amask) != amask) nearest = std::min(nearest, (x + 0.5 - mx) * (x + 0.5 - mx) + dy * dy);
  }
  const double radius = std::sqrt(nearest) - std::sqrt(2.0) - 0.5;
  return radius > 0 ? float(radius) : 0;
}

// Rectangles of texels that are all fully opaque, in fractions of the
// raster: the rows about the middle that are solid as wide as the middle
// row, then the rows above and below in a few bands each, as wide as the
// narrowest row of the band (a rounded tile comes out as its middle and a
// staircase into each corner). Whatever is drawn under them is covered, so
// it need not be drawn.
SolidParts SolidCore(SDL_Surface* surface, bool opaque) {
  SolidParts out{};
  const int w = surface->w, h = surface->h;
  if (opaque) {
    out[0] = {0, 0, 1, 1};
    return out;
  }
  if (!surface->format->Amask || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface) || w < 3 ||
      h < 3)
    return out;
  const Uint32 amask = surface->format->Amask;
  auto solid = [&](int x, int y) {
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    return (reinterpret_cast<const Uint32*>(row)[x] & amask) == amask;
  };
  const int cx = w / 2, cy = h / 2;
  // Per row, the solid run through the middle column.
  std::vector<std::pair<int, int>> run(h, {0, 0});
  int top = cy, bottom = cy;  // solid rows through the middle: [top, bottom]
  for (int y = 0; y < h; ++y) {
    if (!solid(cx, y)) continue;
    int x0 = cx, x1 = cx + 1;
    while (x0 > 0 && solid(x0 - 1, y)) --x0;
    while (x1 < w && solid(x1, y)) ++x1;
    run[y] = {x0, x1};
  }
  if (run[cy].second <= run[cy].first) return out;
  while (top > 0 && run[top - 1].second > run[top - 1].first) --top;
  while (bottom + 1 < h && run[bottom + 1].second > run[bottom + 1].first) ++bottom;
  size_t next = 0;
  // Rows [y0, y1) as wide as the narrowest of them; `up`/`down` take in one
  // more row toward the middle (wider, so solid there too), so that bands
  // meet without a seam once their edges are drawn in by half a texel.
  auto band = [&](int y0, int y1, int up, int down) {
    if (y1 <= y0 || next >= out.size()) return;
    int x0 = 0, x1 = w;
    for (int y = y0; y < y1; ++y) {
      x0 = std::max(x0, run[y].first);
      x1 = std::min(x1, run[y].second);
    }
    y0 -= up;
    y1 += down;
    if (x1 > x0) out[next++] = {float(x0) / w, float(y0) / h, float(x1 - x0) / w, float(y1 - y0) / h};
  };
  // The middle: rows as wide as the middle row.
  int m0 = cy, m1 = cy + 1;
  while (m0 > top && run[m0 - 1] == run[cy]) --m0;
  while (m1 <= bottom && run[m1] == run[cy]) ++m1;
  band(m0, m1, 0, 0);
  constexpr int kBands = (std::tuple_size_v<SolidParts> - 3) / 2;
  for (int i = 0; i < kBands; ++i) {
    band(top + (m0 - top) * i / kBands, top + (m0 - top) * (i + 1) / kBands, 0, 1);
    band(m1 + (bottom + 1 - m1) * i / kBands, m1 + (bottom + 1 - m1) * (i + 1) / kBands, 1, 0);
  }
  // And what serves round pictures better than bands: the columns solid all
  // the way down, and the widest box about the middle in the picture's
  // proportions.
  auto solidRow = [&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
      if (!solid(x, y)) return false;
    return true;
  };
  auto solidColumn = [&](int x, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      if (!solid(x, y)) return false;
    return true;
  };
  auto solidFrame = [&](int r) {
    const int ax = cx - r, bx = cx + r, ay = cy - r * h / w, by = cy + r * h / w;
    if (ax < 0 || ay < 0 || bx >= w || by >= h) return false;
    return solidRow(ay, ax, bx + 1) && solidRow(by, ax, bx + 1) && solidColumn(ax, ay, by + 1) &&
           solidColumn(bx, ay, by + 1);
  };
  // The columns solid all down the middle column's solid rows.
  int x0 = cx, x1 = cx + 1;
  while (x0 > 0 && solidColumn(x0 - 1, top, bottom + 1)) --x0;
  while (x1 < w && solidColumn(x1, top, bottom + 1)) ++x1;
  if (next < out.size())
    out[next++] = {float(x0) / w, float(top) / h, float(x1 - x0) / w, float(bottom + 1 - top) / h};
  int d = 0;
  while (solidFrame(d + 1)) ++d;
  const int dy = d * h / w;
  if (next < out.size())
    out[next++] = {float(cx - d) / w, float(cy - dy) / h, float(2 * d + 1) / w, float(2 * dy + 1) / h};
  // Each checked texel by texel: a rectangle with one texel less than solid is dropped.
  for (SDL_FRect& r : out) {
    const int rx = static_cast<int>(std::lround(r.x * w)), ry = static_cast<int>(std::lround(r.y * h));
    const int rw = static_cast<int>(std::lround(r.w * w)), rh = static_cast<int>(std::lround(r.h * h));
    for (int y = ry; y < ry + rh && r.w > 0; ++y)
      if (y < 0 || y >= h || rx < 0 || rx + rw > w || !solidRow(y, rx, rx + rw)) r = {};
  }
  return out;
}

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Value of attribute `attr` inside the opening <svg ...> tag.
bool SvgAttribute(std::string_view tag, std::string_view attr, std::string& out) {
  size_t pos = 0;
  while ((pos = tag.find(attr, pos)) != std::string_view::npos) {
    bool boundary = pos > 0 && (std::isspace(static_cast<unsigned char>(tag[pos - 1])) != 0);
    size_t p = pos + attr.size();
    while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
    if (boundary && p < tag.size() && tag[p] == '=') {
      ++p;
      while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
      if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
        char q = tag[p];
        size_t end = tag.find(q, p + 1);
        if (end == std::string_view::npos) return false;
        out = std::string(tag.substr(p + 1, end - p - 1));
        return true;
      }
    }
    pos += attr.size();
  }
  return false;
}

// A length in user units ("720", "720px"); false for percentages and other units.
bool ParseLength(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  if (end == s.c_str() || out <= 0) return false;
  std::string_view rest(end);
  return rest.empty() || rest == "px";
}

bool SvgSize(const std::string& text, int& w, int& h) {
  size_t start = text.find("<svg");
  if (start == std::string::npos) return false;
  size_t end = text.find('>', start);
  if (end == std::string::npos) return false;
  std::string_view tag(text.data() + start, end - start);
  std::string ws, hs;
  float fw = 0, fh = 0;
  if (SvgAttribute(tag, "width", ws) && SvgAttribute(tag, "height", hs) && ParseLength(ws, fw) &&
      ParseLength(hs, fh)) {
    w = static_cast<int>(std::lround(fw));
    h = static_cast<int>(std::lround(fh));
    return w > 0 && h > 0;
  }
  std::string vb;
  if (SvgAttribute(tag, "viewBox", vb)) {
    for (char& c : vb)
      if (c == ',') c = ' ';
    float x, y, vw, vh;
    if (std::sscanf(vb.c_str(), "%f %f %f %f", &x, &y, &vw, &vh) == 4 && vw > 0 && vh > 0) {
      w = static_cast<int>(std::lround(vw));
      h = static_cast<int>(std::lround(vh));
      return true;
    }
  }
  return false;
}

bool PngSize(const std::string& bytes, int& w, int& h) {
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSig, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
    return false;
  auto be32 = [&](size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  };
  w = static_cast<int>(be32(16));
  h = static_cast<int>(be32(20));
  return w > 0 && h > 0;
}

}  // namespace

struct Sprite::Cache {
  struct Tex {
    int bucket = 0;                  // quarter-octaves of pixels per design unit
    SDL_Texture* texture = nullptr;  // owned unless on an atlas page
    SDL_Renderer* owner = nullptr;
    uint64_t lastUse = 0;
    AtlasRegion region;
    int width = 0, height = 0;
    bool opaque = false;
    SDL_FRect part{0, 0, 1, 1};  // of the raster: what has any cover
    SolidParts solid{};
    float round = 0;
    float solidRound = 0;
    uint64_t lastFrame = 0;  // frameNumber when last drawn or prepared
  };
  bool vector = false;
  std::string bytes;  // file content, read on first rasterisation
  bool bytesRead = false;
  bool failed = false;  // decoding failed once; do not retry every frame
  uint64_t generation = 0;
  std::vector<Tex> textures;
  struct Want {
    int bucket;
    uint64_t since, last;  // frames
  };
  std::vector<Want> wants;  // sizes asked for that have no raster yet
  long rasters = 0;

  // Every sprite's cache, for the idle budget. Never freed: sprites held by
  // other statics go at exit, after this list would be gone.
  static std::vector<Cache*>& All() {
    static auto* all = new std::vector<Cache*>;
    return *all;
  }
  Cache() { All().push_back(this); }
  ~Cache() { std::erase(All(), this); }
  Cache(const Cache&) = delete;
  Cache& operator=(const Cache&) = delete;

  // Frees the longest idle textures of their own until the idle ones fit the budget.
  static void ReleaseIdle() {
    struct Idle {
      Cache* cache;
      uint64_t lastFrame;
      const SDL_Texture* texture;
      size_t bytes;
    };
    std::vector<Idle> idle;
    size_t bytes = 0;
    for (Cache* c : All()) {
      c->ForgetDead();
      for (const Tex& t : c->textures)
        if (!t.region && t.lastFrame + Sprite::kIdleFrames < frameNumber) {
          idle.push_back({c, t.lastFrame, t.texture, size_t(t.width) * size_t(t.height) * 4});
          bytes += idle.back().bytes;
        }
    }
    if (bytes <= Sprite::idleBudgetBytes) return;
    std::sort(idle.begin(), idle.end(),
              [](const Idle& a, const Idle& b) { return a.lastFrame < b.lastFrame; });
    for (const Idle& i : idle) {
      if (bytes <= Sprite::idleBudgetBytes) break;
      auto& list = i.cache->textures;
      auto it = std::find_if(list.begin(), list.end(), [&](const Tex& t) { return t.texture == i.texture; });
      if (it == list.end()) continue;
      Release(*it);
      list.erase(it);
      bytes -= i.bytes;
    }
  }

  // Whether a size without a raster has been asked for long enough to get one.
  bool Settled(int bucket) {
    std::erase_if(wants, [](const Want& w) { return w.last + 1 < frameNumber; });
    auto it = std::find_if(wants.begin(), wants.end(), [&](const Want& w) { return w.bucket == bucket; });
    if (it == wants.end()) {
      wants.push_back({bucket, frameNumber, frameNumber});
      it = wants.end() - 1;
    }
    it->last = frameNumber;
    return frameNumber - it->since + 1 >= kSettleFrames;
  }

  // Textures whose renderer went away, and regions whose page was freed.
  void ForgetDead() {
    if (generation != rendererGeneration) {
      textures.clear();
      generation = rendererGeneration;
    }
    std::erase_if(textures, [](const Tex& t) {
      if (!t.region) return false;
      Atlas* atlas = Atlas::For(t.owner);
      return !atlas || !atlas->Has(t.region);
    });
  }
  static void Release(Tex& t) {
    if (!t.region) SDL_DestroyTexture(t.texture);  // pages are freed by the atlas
  }
  void DestroyAll() {
    ForgetDead();
    for (auto& t : textures) Release(t);
    textures.clear();
  }
};

Sprite::Sprite() : cache_(std::make_unique<Cache>()) {}

Sprite::~Sprite() {
  if (cache_) cache_->DestroyAll();
}

void Sprite::OnRendererDestroyed() { ++rendererGeneration; }

void Sprite::EndFrame() {
  if (frameNumber % 30 == 0) Cache::ReleaseIdle();
  ++frameNumber;
}

bool Sprite::isVector() const { return cache_->vector || EndsWith(path, ".svg"); }

long Sprite::rasterCount() const { return cache_->rasters; }

int Sprite::textureCount() const {
  cache_->ForgetDead();
  return static_cast<int>(cache_->textures.size());
}

std::shared_ptr<Sprite> Sprite::FromFile(const std::string& name, const std::string& path) {
  std::string bytes;
  if (!Paths::ReadFile(path, bytes)) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->path = path;
  s->cache_->vector = EndsWith(path, ".svg");
  bool sized = s->cache_->vector ? SvgSize(bytes, s->width, s->height) : PngSize(bytes, s->width, s->height);
  if (!sized) {
    Log::Warning("sprite " + path + " has no readable size; using 100 x 100");
    s->width = s->height = 100;
  }
  return s;
}

std::string Sprite::FileFault(const std::string& path) {
  std::string bytes;
  if (!Paths::ReadFile(path, bytes)) return "it cannot be read";
  if (bytes.empty()) return "it is empty";
  int w = 0, h = 0;
  if (EndsWith(path, ".svg")) {
    if (!SvgSize(bytes, w, h)) return "it is no SVG with a size";
    const size_t close = bytes.rfind("</svg>");
    if (close == std::string::npos || bytes.find_first_not_of(" \t\r\n", close + 6) != std::string::npos)
      return "it is cut short (no closing </svg>)";
    return "";
  }
  if (!PngSize(bytes, w, h)) return "it is no PNG with a size";
  // A PNG ends with its IEND chunk: length, type and checksum.
  if (bytes.size() < 12 || bytes.compare(bytes.size() - 8, 4, "IEND") != 0)
    return "it is cut short (no IEND)";
  return "";
}

bool SpriteIsOpaque(SDL_Texture* texture) { return SDL_GetTextureUserData(texture) == kOpaqueMark; }

SDL_Texture* Sprite::TextureFor(SDL_Renderer* renderer, int pixelWidth, int pixelHeight) {
  return RegionFor(renderer, pixelWidth, pixelHeight).texture;
}

SpriteTexture Sprite::RegionFor(SDL_Renderer* renderer, int pixelWidth, int pixelHeight, bool mayBorrow,
                                int restWidth, int restHeight) {
  Cache& c = *cache_;
  c.ForgetDead();
  if (!renderer || c.failed) return {};
  c.vector = c.vector || EndsWith(path, ".svg");

  // Pixels per design unit, rounded up to a quarter octave (about 19 % apart).
  auto bucketOf = [&](int pw, int ph) {
    float w = width > 0 ? float(width) : 100.0f, h = height > 0 ? float(height) : 100.0f;
    float scale = std::max(std::max(pw / w, ph / h), 1.0f / 64);
    return static_cast<int>(std::ceil(std::log2(scale) * 4.0f - 1e-4f));
  };
  int bucket = c.vector ? bucketOf(pixelWidth, pixelHeight) : 0;
  Atlas* atlas = Atlas::For(renderer);
  auto result = [&](Cache::Tex& t) {
    // A page that grew is another texture, its regions at other uvs.
    if (t.region && atlas) t.texture = atlas->Use(t.region);
    SpriteTexture out{t.texture, {0, 0, 1, 1}, t.width, t.height, t.opaque,
                      false,     t.part,       t.solid, t.round,  t.solidRound};
    if (t.region) {
      out.uv = t.region.uv;
      out.shared = true;
    }
    return out;
  };
  for (auto& t : c.textures) {
    if (t.bucket == bucket && t.owner == renderer) {
      t.lastUse = ++useTick;
      t.lastFrame = frameNumber;
      return result(t);
    }
  }

  if (mayBorrow && c.vector) {
    // Any larger raster (shrinking blurs little), or a smaller one up to half the size.
    Cache::Tex* near = nullptr;
    for (auto& t : c.textures) {
      if (t.owner != renderer || t.bucket < bucket - kBorrowBuckets) continue;
      auto better = [&](const Cache::Tex& a, const Cache::Tex& b) {
        if ((a.bucket > bucket) != (b.bucket > bucket)) return a.bucket > bucket;
        return a.bucket > bucket ? a.bucket < b.bucket : a.bucket > b.bucket;
      };
      if (!near || better(t, *near)) near = &t;
    }
    if (near && !c.Settled(bucket)) {
      near->lastUse = ++useTick;
      near->lastFrame = frameNumber;
      return result(*near);
    }
    // Nothing to borrow, mid-tween: the size at rest serves the whole tween.
    if (!near && restWidth > 0 && restHeight > 0) {
      int rest = bucketOf(restWidth, restHeight);
      if (rest > bucket) {
        c.Settled(bucket);
        bucket = rest;
      }
    }
  }
  c.wants.erase(std::remove_if(c.wants.begin(), c.wants.end(),
                               [&](const Cache::Want& w) { return w.bucket == bucket; }),
                c.wants.end());

  if (!c.bytesRead) {
    c.bytesRead = true;
    if (!Paths::ReadFile(path, c.bytes)) {
      Log::Warning("cannot read sprite " + path);
      c.failed = true;
      return {};
    }
  }
  SDL_RWops* rw = SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size()));
  SDL_Surface* surface = nullptr;
  ++c.rasters;
  if (c.vector) {
    float scale = std::exp2(bucket / 4.0f);
    float w = width > 0 ? float(width) : 100.0f, h = height > 0 ? float(height) : 100.0f;
    float fit = std::min(1.0f, kMaxTextureSide / std::max(w * scale, h * scale));
    int rw_ = std::max(1, static_cast<int>(std::ceil(w * scale * fit)));
    int rh_ = std::max(1, static_cast<int>(std::ceil(h * scale * fit)));
    // Rasterising is most of a start's work; a raster kept from an earlier run is read back instead.
    surface = RasterCache::Load(c.bytes, rw_, rh_);
    if (!surface) {
      surface = IMG_LoadSizedSVG_RW(rw, rw_, rh_);
      if (surface) RasterCache::Store(c.bytes, rw_, rh_, surface);
    }
    SDL_RWclose(rw);
  } else {
    surface = IMG_Load_RW(rw, 1);
  }
  if (!surface) {
    Log::Warning("cannot decode sprite " + path + ": " + IMG_GetError());
    c.failed = true;
    return {};
  }
  bool opaque = SurfaceIsOpaque(surface);
  Cache::Tex made{bucket, nullptr, renderer, 0, {}, surface->w, surface->h, opaque};
  made.solid = SolidCore(surface, opaque);
  const SDL_Rect part = opaque ? SDL_Rect{0, 0, surface->w, surface->h} : CoveredPart(surface);
  made.part = {float(part.x) / surface->w, float(part.y) / surface->h, float(part.w) / surface->w,
               float(part.h) / surface->h};
  if (!opaque) made.round = CoveredRadius(surface);
  if (made.round > 0) made.solidRound = OpaqueRadius(surface);
  if (atlas) {
    made.region = atlas->Add(surface, opaque);
    if (made.region) made.texture = atlas->Use(made.region);
  }
  if (!made.texture) {
    made.region = {};
    made.texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (made.texture) {
      SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
      if (opaque) SDL_SetTextureUserData(made.texture, const_cast<char*>(kOpaqueMark));
    }
  }
  SDL_FreeSurface(surface);
  if (!made.texture) {
    Log::Warning("cannot make a texture for " + path + ": " + SDL_GetError());
    return {};
  }

  const bool shared = static_cast<bool>(made.region);
  auto sameKind = [shared](const Cache::Tex& t) { return static_cast<bool>(t.region) == shared; };
  if (size_t(std::count_if(c.textures.begin(), c.textures.end(), sameKind)) >=
      (shared ? kMaxSharedBuckets : kMaxBuckets)) {
    auto oldest = c.textures.end();
    for (auto it = c.textures.begin(); it != c.textures.end(); ++it)
      if (sameKind(*it) && (oldest == c.textures.end() || it->lastUse < oldest->lastUse)) oldest = it;
    Cache::Release(*oldest);
    c.textures.erase(oldest);
  }
  made.lastUse = ++useTick;
  made.lastFrame = frameNumber;
  c.textures.push_back(made);
  return result(c.textures.back());
}

}  // namespace engine
