/*
 * Packs small pictures into shared texture pages and hands out regions that name their page by
 * serial number instead of by pointer. Add reserves space on the newest page's skyline, makes or
 * enlarges the texture to reach it, and uploads the picture with its border. Use turns a region
 * back into a texture, stamps the page and slot with the current frame and corrects the region's
 * uv after the page has grown. EndFrame reads those stamps to free pages and then advances the
 * frame count. Serials are not reissued, so a region of a freed page simply stops resolving.
 */
#include "engine/render/Atlas.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Added on each side, so a 10 x 10 picture takes 12 x 12. The edge loops in Add fill a border of
// exactly one pixel; a wider one would need more copies there.
constexpr int kBorder = 1;

// Holds plain pointers and owns nothing: the constructor adds an entry and the destructor removes
// it.
std::vector<std::pair<SDL_Renderer*, Atlas*>>& Registry() {
  static std::vector<std::pair<SDL_Renderer*, Atlas*>> atlases;
  return atlases;
}

// GL's names (no GL header is included here).
using CopyImage = void (*)(unsigned, unsigned, int, int, int, int, unsigned, unsigned, int, int, int, int,
                           int, int, int);
using GetInteger = void (*)(unsigned, int*);
constexpr unsigned kTexture2d = 0x0DE1, kBinding2d = 0x8069, kTextureRect = 0x84F5, kBindingRect = 0x84F6;

// The GL texture behind an SDL texture, and its target.
bool GlName(SDL_Texture* texture, GetInteger getInteger, unsigned& name, unsigned& target) {
  // Binding through SDL makes the texture current, so GL can be asked for its name; that has to
  // happen before the unbind below.
  if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return false;
  int n = 0;
  getInteger(kBinding2d, &n);
  target = kTexture2d;
  if (n == 0) {
    getInteger(kBindingRect, &n);
    target = kTextureRect;
  }
  SDL_GL_UnbindTexture(texture);
  name = static_cast<unsigned>(n);
  return n != 0;
}

}  // namespace

Atlas::Atlas(SDL_Renderer* renderer, int pageSize) : renderer_(renderer), pageSize_(pageSize) {
  Registry().emplace_back(renderer, this);
  // Pages grow by a copy between textures on the GL side. Drawing into a
  // larger page instead would leave SDL's framebuffer of each page size
  // holding a texture freed long ago. Elsewhere pages are made whole.
  SDL_RendererInfo info;
  // The prefix test accepts both "opengl" and "opengles2".
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
      std::string(info.name).rfind("opengl", 0) == 0 &&
      (SDL_GL_ExtensionSupported("GL_ARB_copy_image") || SDL_GL_ExtensionSupported("GL_EXT_copy_image") ||
       SDL_GL_ExtensionSupported("GL_OES_copy_image"))) {
    copyImage_ = SDL_GL_GetProcAddress("glCopyImageSubData");
    if (!copyImage_) copyImage_ = SDL_GL_GetProcAddress("glCopyImageSubDataEXT");
    getInteger_ = SDL_GL_GetProcAddress("glGetIntegerv");
    // Both pointers are set or neither is, so the rest of the class tests copyImage_ alone to know
    // whether pages can grow.
    if (!copyImage_ || !getInteger_) copyImage_ = getInteger_ = nullptr;
  }
}

Atlas::~Atlas() {
  auto& r = Registry();
  r.erase(std::remove_if(r.begin(), r.end(), [this](const auto& e) { return e.second == this; }), r.end());
  // SDL frees a renderer's textures along with it, so the atlas has to be destroyed before its
  // renderer.
  for (auto& p : pages_) SDL_DestroyTexture(p.texture);
}

Atlas* Atlas::For(SDL_Renderer* renderer) {
  if (!renderer) return nullptr;
  // The newest atlas wins, should two ever share a renderer.
  auto& r = Registry();
  for (auto it = r.rbegin(); it != r.rend(); ++it)
    if (it->first == renderer) return it->second;
  return nullptr;
}

int Atlas::regionCount() const {
  int n = 0;
  for (auto& p : pages_) n += static_cast<int>(p.slots.size());
  return n;
}

int Atlas::pageRows() const {
  int n = 0;
  for (auto& p : pages_) n += p.rows;
  return n;
}

// The pointer holds only until pages_ next gains or loses a page.
Atlas::Page* Atlas::Find(uint64_t serial) {
  for (auto& p : pages_)
    if (p.serial == serial) return &p;
  return nullptr;
}

// Sizes include the border. Success raises the skyline at once; failure marks the page full for
// good, even for smaller pictures, and leaves `out` alone.
bool Atlas::Place(Page& page, int w, int h, SDL_Rect& out) {
  if (page.full) return false;
  // Skyline, bottom left: the place whose top ends lowest. Regions of mixed
  // sizes pack tighter than on shelves, so a page fills later and holds
  // fewer rows while it fills.
  auto& sky = page.skyline;
  // One more than the page height, so only a place that fits entirely can beat it; bestX stays -1
  // when there is none.
  int bestX = -1, bestY = 0, bestTop = pageSize_ + 1;
  for (size_t i = 0; i < sky.size() && sky[i].x + w <= pageSize_; ++i) {
    int y = 0;
    // The region rests on the highest segment under its width. On a 100 px page with segments
    // {0,10,40} and {40,4,60}, a 50 x 20 region would rest at y 10 from x 0, but at y 4 from x 40,
    // which wins. The segments cover the whole width, so the walk ends before running past the
    // last one.
    for (size_t j = i, left = size_t(w);; ++j) {
      y = std::max(y, sky[j].y);
      if (size_t(sky[j].w) >= left) break;
      left -= size_t(sky[j].w);
    }
    if (y + h < bestTop) {
      bestTop = y + h;
      bestX = sky[i].x;
      bestY = y;
    }
  }
  if (bestX < 0 || bestTop > pageSize_) {
    page.full = true;
    return false;
  }
  const int end = bestX + w;
  // Rebuilds the skyline with the new region cut in. The example above becomes {0,10,40},
  // {40,24,50}, {90,4,10}.
  std::vector<Segment> next;
  next.reserve(sky.size() + 2);
  // Joins neighbours of equal height, which keeps the segment list short.
  auto push = [&next](Segment s) {
    if (!next.empty() && next.back().y == s.y)
      next.back().w += s.w;
    else
      next.push_back(s);
  };
  for (const Segment& s : sky) {
    const int sEnd = s.x + s.w;
    if (s.x < bestX) push({s.x, s.y, std::min(sEnd, bestX) - s.x});
    if (s.x <= bestX && sEnd > bestX) push({bestX, bestTop, w});
    if (sEnd > end) push({std::max(s.x, end), s.y, sEnd - std::max(s.x, end)});
  }
  sky = std::move(next);
  out = {bestX, bestY, w, h};
  return true;
}

SDL_Texture* Atlas::MakeTexture(int rows) {
  SDL_Texture* tex =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pageSize_, rows);
  if (!tex) {
    Log::Warning(std::string("cannot make a texture page: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return tex;
}

// The new texture is complete before the old one goes, so a failure leaves the page as it was. The
// serial stays the same, and Use notices the new height.
bool Atlas::Grow(Page& page, int rows) {
  SDL_Texture* tex = MakeTexture(rows);
  if (!tex) return false;
  const auto getInteger = reinterpret_cast<GetInteger>(getInteger_);
  unsigned from = 0, fromTarget = 0, to = 0, toTarget = 0;
  if (!GlName(page.texture, getInteger, from, fromTarget) || !GlName(tex, getInteger, to, toTarget)) {
    Log::Warning(std::string("cannot grow a texture page: ") + SDL_GetError());
    SDL_DestroyTexture(tex);
    return false;
  }
  reinterpret_cast<CopyImage>(copyImage_)(from, fromTarget, 0, 0, 0, 0, to, toTarget, 0, 0, 0, 0, pageSize_,
                                          page.rows, 1);
  SDL_DestroyTexture(page.texture);
  page.texture = tex;
  page.rows = rows;
  return true;
}

// The caller keeps ownership of `surface`, but its blend mode is left at none. The side limit
// applies to the bare picture, the page limit to the picture with its border.
AtlasRegion Atlas::Add(SDL_Surface* surface, bool opaque) {
  if (!surface || surface->w <= 0 || surface->h <= 0) return {};
  if (surface->w > kMaxRegionSide || surface->h > kMaxRegionSide) return {};
  const int w = surface->w + 2 * kBorder, h = surface->h + 2 * kBorder;
  if (w > pageSize_ || h > pageSize_) return {};

  Page* page = nullptr;
  SDL_Rect at{};
  // Only the newest page takes new regions: older ones are left to empty out.
  if (!pages_.empty() && Place(pages_.back(), w, h, at)) page = &pages_.back();
  if (!page) {
    if (!pages_.empty()) pages_.back().full = true;
    Page p;
    p.skyline.push_back({0, 0, pageSize_});
    if (!Place(p, w, h, at)) return {};
    pages_.push_back(std::move(p));
    page = &pages_.back();
    page->serial = nextSerial_++;
    page->lastUse = frame_;
  }
  // With 2048 px pages that can grow, the heights run 256, 512, 1024, 1536, 2048. Without
  // copyImage_ the first texture already has full height, so Grow is not reached.
  if (at.y + h > page->rows) {
    // Doubling while small, then a quarter of the full height at a time: a
    // grown page and the one it was copied from are both held for a moment.
    int rows = copyImage_ ? std::max(1, pageSize_ / 8) : pageSize_;
    while (rows < at.y + h) rows += std::max(1, std::min(rows, pageSize_ / 4));
    rows = std::min(rows, pageSize_);
    if (!page->texture) {
      page->texture = MakeTexture(rows);
      page->rows = page->texture ? rows : 0;
    } else if (!Grow(*page, rows)) {
      page->full = true;  // what it holds stays; new regions go elsewhere
    }
    if (at.y + h > page->rows) {
      // Only a page just added can lack a texture; dropping it keeps textureless pages out of the
      // list.
      if (!page->texture) pages_.pop_back();
      return {};
    }
  }

  // The picture with its edge pixels repeated around it, uploaded in one go.
  SDL_Surface* padded = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!padded) return {};
  // Without blending the alpha values are copied as they are, not mixed with the empty
  // destination.
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
  const int sw = surface->w, sh = surface->h;
  SDL_Rect inner{kBorder, kBorder, sw, sh};
  SDL_BlitSurface(surface, nullptr, padded, &inner);
  auto* px = static_cast<Uint32*>(padded->pixels);
  const int pitch = padded->pitch / 4;
  for (int y = kBorder; y < kBorder + sh; ++y) {
    px[y * pitch] = px[y * pitch + kBorder];
    px[y * pitch + w - 1] = px[y * pitch + w - 1 - kBorder];
  }
  // Runs after the side columns are filled, so copying whole rows fills the corners too.
  std::copy_n(px + kBorder * pitch, w, px);
  std::copy_n(px + (h - 1 - kBorder) * pitch, w, px + (h - 1) * pitch);
  SDL_UpdateTexture(page->texture, &at, padded->pixels, padded->pitch);
  SDL_FreeSurface(padded);

  page->slots.push_back({at, frame_});
  page->lastUse = frame_;
  AtlasRegion r;
  r.page = page->serial;
  r.index = static_cast<int>(page->slots.size()) - 1;
  r.rect = {at.x + kBorder, at.y + kBorder, sw, sh};
  const float inv = 1.0f / static_cast<float>(pageSize_);
  // Width is fixed, so x and w are final here. The vertical part depends on the page's rows and is
  // filled in by Use, because pageRows is still 0.
  r.uv = {r.rect.x * inv, 0, sw * inv, 0};
  r.opaque = opaque;
  Use(r);
  return r;
}

SDL_Texture* Atlas::Use(AtlasRegion& region) {
  Page* p = Find(region.page);
  if (!p || region.index < 0 || region.index >= static_cast<int>(p->slots.size())) return nullptr;
  p->lastUse = frame_;
  p->slots[region.index].lastUse = frame_;
  // A region at y 128, 64 high, has v 0.5 and height 0.25 on 256 rows; once the page has 512 rows
  // these become 0.25 and 0.125.
  if (region.pageRows != p->rows) {
    const float inv = 1.0f / static_cast<float>(p->rows);
    region.uv.y = region.rect.y * inv;
    region.uv.h = region.rect.h * inv;
    region.pageRows = p->rows;
  }
  return p->texture;
}

bool Atlas::Has(const AtlasRegion& region) const {
  for (auto& p : pages_)
    if (p.serial == region.page) return region.index >= 0 && region.index < static_cast<int>(p.slots.size());
  return false;
}

void Atlas::EndFrame() {
  if (frame_ % 30 == 0) {
    const long long pageArea = static_cast<long long>(pageSize_) * pageSize_;
    for (auto it = pages_.begin(); it != pages_.end();) {
      // Added on the left because frame_ - kMaxAge would wrap around in the first frames. A page
      // last used in frame 100 is stale from 221 and goes at the next check, in frame 240.
      bool stale = it->lastUse + kMaxAge < frame_;
      if (!stale && it->full) {
        long long live = 0;
        for (auto& s : it->slots)
          if (s.lastUse + kMaxAge >= frame_) live += static_cast<long long>(s.rect.w) * s.rect.h;
        // Less than a quarter of the page in recent use, borders included: under 1048576 of the
        // 4194304 pixels of a 2048 px page.
        stale = live * 4 < pageArea;
      }
      if (stale) {
        SDL_DestroyTexture(it->texture);
        it = pages_.erase(it);
      } else {
        ++it;
      }
    }
  }
  ++frame_;
}

}  // namespace engine
