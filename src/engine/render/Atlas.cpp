/*
 * Packs small surfaces into large shared textures and frees the textures that fall out of use. Add
 * pads a surface, places it on the newest page and returns a region that names the page by serial
 * and the slot by index. Use turns a region back into a texture and stamps page and slot with the
 * current frame; EndFrame reads those stamps to choose pages to drop, then advances the frame
 * count. Owners keep regions across frames and must call Add again once Use gives null.
 */
#include "engine/render/Atlas.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kBorder = 1;

std::vector<std::pair<SDL_Renderer*, Atlas*>>& Registry() {
  static std::vector<std::pair<SDL_Renderer*, Atlas*>> atlases;
  return atlases;
}

}  // namespace

Atlas::Atlas(SDL_Renderer* renderer, int pageSize) : renderer_(renderer), pageSize_(pageSize) {
  Registry().emplace_back(renderer, this);
}

Atlas::~Atlas() {
  auto& r = Registry();
  r.erase(std::remove_if(r.begin(), r.end(), [this](const auto& e) { return e.second == this; }), r.end());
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

// The pointer is good only until pages_ next grows or shrinks. Serials are not reused, so a region
// of a freed page finds nothing.
Atlas::Page* Atlas::Find(uint64_t serial) {
  for (auto& p : pages_)
    if (p.serial == serial) return &p;
  return nullptr;
}

// Fills a shelf from left to right and opens the next one below the tallest rectangle so far. On a
// 2048 page with cursorX at 2000, a width of 102 does not fit, so shelfY grows by shelfH and the
// rectangle starts at x 0. The first rectangle too tall for the space left closes the page for
// good, even to smaller ones. The width must not exceed the page, which Add checks.
bool Atlas::Place(Page& page, int w, int h, SDL_Rect& out) {
  if (page.full) return false;
  if (page.cursorX + w > pageSize_) {  // next shelf
    page.shelfY += page.shelfH;
    page.shelfH = 0;
    page.cursorX = 0;
  }
  if (page.shelfY + h > pageSize_) {
    page.full = true;
    return false;
  }
  out = {page.cursorX, page.shelfY, w, h};
  page.cursorX += w;
  page.shelfH = std::max(page.shelfH, h);
  return true;
}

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
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         pageSize_, pageSize_);
    if (!tex) {
      Log::Warning(std::string("cannot make a texture page: ") + SDL_GetError());
      return {};
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    Page p;
    p.serial = nextSerial_++;
    p.texture = tex;
    p.lastUse = frame_;
    pages_.push_back(std::move(p));
    page = &pages_.back();
    if (!Place(*page, w, h, at)) return {};
  }

  // The picture with its edge pixels repeated around it, uploaded in one go.
  SDL_Surface* padded = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!padded) return {};
  // Copies alpha as it is instead of blending onto the empty padded surface. The caller's surface
  // keeps this blend mode afterwards.
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
  const int sw = surface->w, sh = surface->h;
  SDL_Rect inner{kBorder, kBorder, sw, sh};
  SDL_BlitSurface(surface, nullptr, padded, &inner);
  auto* px = static_cast<Uint32*>(padded->pixels);
  const int pitch = padded->pitch / 4;
  // Side columns come first, so that the two row copies below, which take the full padded width,
  // fill the corners too. A 3x2 picture becomes 5x4.
  for (int y = kBorder; y < kBorder + sh; ++y) {
    px[y * pitch] = px[y * pitch + kBorder];
    px[y * pitch + w - 1] = px[y * pitch + w - 1 - kBorder];
  }
  std::copy_n(px + kBorder * pitch, w, px);
  std::copy_n(px + (h - 1 - kBorder) * pitch, w, px + (h - 1) * pitch);
  SDL_UpdateTexture(page->texture, &at, padded->pixels, padded->pitch);
  SDL_FreeSurface(padded);

  page->slots.push_back({at, frame_});
  page->lastUse = frame_;
  AtlasRegion r;
  r.page = page->serial;
  // Slots are not removed one by one, so an index stays valid as long as its page exists.
  r.index = static_cast<int>(page->slots.size()) - 1;
  r.rect = {at.x + kBorder, at.y + kBorder, sw, sh};
  const float inv = 1.0f / static_cast<float>(pageSize_);
  // Covers the picture without its border: a region at page x 0 has its left edge at 1/2048 on a
  // page of 2048.
  r.uv = {r.rect.x * inv, r.rect.y * inv, sw * inv, sh * inv};
  r.opaque = opaque;
  return r;
}

SDL_Texture* Atlas::Use(const AtlasRegion& region) {
  Page* p = Find(region.page);
  if (!p || region.index < 0 || region.index >= static_cast<int>(p->slots.size())) return nullptr;
  p->lastUse = frame_;
  p->slots[region.index].lastUse = frame_;
  return p->texture;
}

bool Atlas::Has(const AtlasRegion& region) const {
  for (auto& p : pages_)
    if (p.serial == region.page) return region.index >= 0 && region.index < static_cast<int>(p.slots.size());
  return false;
}

// Pages are checked on every 30th frame. One last used in frame 10 passes the check at 120 and
// goes at 150, the first check where 10 + 120 is below the frame number.
void Atlas::EndFrame() {
  if (frame_ % 30 == 0) {
    const long long pageArea = static_cast<long long>(pageSize_) * pageSize_;
    for (auto it = pages_.begin(); it != pages_.end();) {
      bool stale = it->lastUse + kMaxAge < frame_;
      // Only a full page is judged by its live area, since one with room may still gain regions. A
      // 2048 page goes when slots used lately cover less than 1048576 pixels, a quarter of it,
      // borders counted.
      if (!stale && it->full) {
        long long live = 0;
        for (auto& s : it->slots)
          if (s.lastUse + kMaxAge >= frame_) live += static_cast<long long>(s.rect.w) * s.rect.h;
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
