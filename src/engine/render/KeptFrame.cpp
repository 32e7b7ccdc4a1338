/*
 * Works out which parts of the window differ between two frames and keeps the last frame in a
 * render target texture, so that only those parts need drawing again. Damage is pure list work on
 * the items' looks and boxes and touches no renderer. The texture goes through Begin, the caller's
 * drawing, End and then Show; Begin marks the content invalid and End marks it valid, so a frame
 * broken off between them is not taken for a whole one. A failure to make or target the texture
 * turns Begin off for good.
 */
#include "engine/render/KeptFrame.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/RenderHelpers.h"

namespace engine {

using render_detail::Intersect;

namespace {

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

double Area(const SDL_Rect& r) { return double(r.w) * r.h; }

// Areas that overlap or nearly touch become one (drawing a seam twice costs
// more than the few pixels between); past kMaxAreas the pair that grows
// least is joined.
void Merge(std::vector<SDL_Rect>& areas) {
  // The grown box must overlap the other by at least a pixel, so areas 7 pixels apart join and
  // areas 8 apart stay separate. Each join restarts the search, since the larger box may now reach
  // areas already passed over.
  constexpr int kNear = 8;
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < areas.size() && !joined; ++i)
      for (size_t j = i + 1; j < areas.size() && !joined; ++j) {
        const SDL_Rect grown{areas[i].x - kNear, areas[i].y - kNear, areas[i].w + 2 * kNear,
                             areas[i].h + 2 * kNear};
        if (!SDL_HasIntersection(&grown, &areas[j])) continue;
        areas[i] = Union(areas[i], areas[j]);
        areas.erase(areas.begin() + static_cast<long>(j));
        joined = true;
      }
  }
  while (areas.size() > KeptFrame::kMaxAreas) {
    size_t bi = 0, bj = 1;
    double best = 1e300;
    for (size_t i = 0; i < areas.size(); ++i)
      for (size_t j = i + 1; j < areas.size(); ++j) {
        // Pixels the joined box would add that neither area holds: 10x10 boxes at x 0 and x 30
        // join into 40x10, a growth of 200.
        const double growth = Area(Union(areas[i], areas[j])) - Area(areas[i]) - Area(areas[j]);
        if (growth < best) std::tie(best, bi, bj) = std::tuple(growth, i, j);
      }
    areas[bi] = Union(areas[bi], areas[bj]);
    areas.erase(areas.begin() + static_cast<long>(bj));
    // The joined box may now overlap others, and the areas have to end up apart for their sum in
    // Damage to count no pixel twice.
    Merge(areas);
  }
}

}  // namespace

KeptFrame::~KeptFrame() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool KeptFrame::Damage(const std::vector<Item>& before, const std::vector<Item>& after,
                       const SDL_Rect& bounds, double maxShare, std::vector<SDL_Rect>& areas) {
  areas.clear();
  std::unordered_map<const void*, size_t> old;
  old.reserve(before.size());
  // emplace keeps the first index of a part listed twice; the later entries are never marked kept,
  // so their old boxes count as damage.
  for (size_t i = 0; i < before.size(); ++i) old.emplace(before[i].part, i);
  std::vector<char> kept(before.size(), 0);
  auto add = [&](const SDL_Rect& r) {
    const SDL_Rect c = Intersect(r, bounds);
    if (c.w > 0 && c.h > 0) areas.push_back(c);
  };
  // What stays must keep its order: a picture raised over another changes
  // pixels that neither box's change would name.
  size_t last = 0;
  bool first = true;
  for (const Item& now : after) {
    auto it = old.find(now.part);
    if (it == old.end() || kept[it->second]) {
      add(now.box);
      continue;
    }
    const size_t i = it->second;
    // With A, B, C before and B, A now, B sets last to 1 and A's index 0 falls below it. The areas
    // gathered so far are incomplete then and must not be used.
    if (!first && i < last) return false;
    first = false;
    last = i;
    kept[i] = 1;
    const Item& was = before[i];
    if (was.look == now.look && SDL_RectEquals(&was.box, &now.box)) continue;
    add(was.box);
    add(now.box);
  }
  for (size_t i = 0; i < before.size(); ++i)
    if (!kept[i]) add(before[i].box);
  Merge(areas);
  double area = 0;
  for (const SDL_Rect& r : areas) area += Area(r);
  return area <= maxShare * Area(bounds);
}

bool KeptFrame::Begin(int width, int height) {
  if (unsupported_) return false;
  if (!texture_ || width != width_ || height != height_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    // A new texture holds nothing usable, so the caller has to ask Holds before Begin and draw the
    // whole frame when it says no.
    valid_ = false;
    if (SDL_RenderTargetSupported(renderer_))
      texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture_) {
      Log::Warning(std::string("no texture to keep the frame in, drawing every frame whole: ") +
                   SDL_GetError());
      unsupported_ = true;
      return false;
    }
    // The old texture's framebuffer went with it; 0 makes the code below ask for the new one.
    framebuffer_ = 0;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    width_ = width;
    height_ = height;
  }
  valid_ = false;
  if (SDL_SetRenderTarget(renderer_, texture_) != 0) {
    Log::Warning(std::string("cannot draw into the kept frame: ") + SDL_GetError());
    unsupported_ = true;
    return false;
  }
  if (blitFramebuffer_ && framebuffer_ == 0) {
    // The query returns whichever framebuffer is bound, so it has to come after the switch to the
    // texture.
    SDL_RenderFlush(renderer_);
    getIntegerv_(0x8CA6, &framebuffer_);  // GL_FRAMEBUFFER_BINDING: the texture's
  }
  return true;
}

bool KeptFrame::UseGlBlit() {
  // Drawn upside down, the texture's rows run as the window's do in GL: the
  // blit copies them as they are.
  if (!flipped_ || !SDL_GL_GetCurrentContext()) return false;
  bindFramebuffer_ = reinterpret_cast<BindFramebuffer>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  blitFramebuffer_ = reinterpret_cast<BlitFramebuffer>(SDL_GL_GetProcAddress("glBlitFramebuffer"));
  getIntegerv_ = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
  enable_ = reinterpret_cast<Toggle>(SDL_GL_GetProcAddress("glEnable"));
  disable_ = reinterpret_cast<Toggle>(SDL_GL_GetProcAddress("glDisable"));
  isEnabled_ = reinterpret_cast<IsEnabled>(SDL_GL_GetProcAddress("glIsEnabled"));
  // blitFramebuffer_ alone tells Begin and Show whether to use GL, so one missing function clears
  // it and Show stays with the SDL copy.
  if (!bindFramebuffer_ || !blitFramebuffer_ || !getIntegerv_ || !enable_ || !disable_ || !isEnabled_)
    blitFramebuffer_ = nullptr;
  return blitFramebuffer_ != nullptr;
}

void KeptFrame::End() {
  SDL_SetRenderTarget(renderer_, nullptr);
  valid_ = true;
}

void KeptFrame::Show() {
  if (!texture_) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (blitFramebuffer_ && framebuffer_ > 0) {
    // What SDL has queued for the window goes first; its own state (the
    // window's framebuffer bound, the scissor) is left as it was.
    SDL_RenderFlush(renderer_);
    constexpr unsigned kRead = 0x8CA8, kDraw = 0x8CA9, kScissor = 0x0C11, kColour = 0x4000, kNearest = 0x2600;
    // The scissor test cuts framebuffer blits too, so left on it would let only part of the frame
    // through.
    const bool scissor = isEnabled_(kScissor) != 0;
    if (scissor) disable_(kScissor);
    bindFramebuffer_(kRead, static_cast<unsigned>(framebuffer_));
    bindFramebuffer_(kDraw, 0);
    blitFramebuffer_(0, 0, width_, height_, 0, 0, width_, height_, kColour, kNearest);
    bindFramebuffer_(0x8D40, 0);  // GL_FRAMEBUFFER: back to the window for reading too
    if (scissor) enable_(kScissor);
    return;
  }
  SDL_RenderCopyEx(renderer_, texture_, nullptr, nullptr, 0, nullptr,
                   flipped_ ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

}  // namespace engine
