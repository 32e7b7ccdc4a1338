#include "engine/render/LayerCache.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace engine {

LayerCache::~LayerCache() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool LayerCache::Split(const std::vector<DrawItem>& items, const RectOf& rectOf, const IsRestless& restless,
                       std::vector<size_t>& layer, std::vector<size_t>& rest) {
  layer.clear();
  rest.clear();
  const size_t n = items.size();
  std::vector<SDL_Rect> rects(n);
  std::vector<char> drawn(n, 0), inLayer(n, 0), pulled(n, 0);
  for (size_t i = 0; i < n; ++i) {
    rects[i] = rectOf(i);
    drawn[i] = rects[i].w > 0 && rects[i].h > 0;
  }
  // The layer stands under everything else, so whatever is drawn before one
  // of its items and overlaps it joins the layer too (the clock over the
  // well's corner), in its own order, and pulls in what it overlaps in turn.
  // A still picture that would pull in something that keeps changing (the
  // time bar under that clock) stays out: the layer would be drawn again
  // every time it changes.
  std::vector<size_t> group, stack;
  for (size_t c = 0; c < n; ++c) {
    if (!drawn[c] || inLayer[c] || !items[c].image || !items[c].image->cached || restless(c)) continue;
    group.assign(1, c);
    stack.assign(1, c);
    pulled[c] = 1;
    bool still = true;
    while (still && !stack.empty()) {
      const size_t x = stack.back();
      stack.pop_back();
      for (size_t k = 0; k < x && still; ++k) {
        if (!drawn[k] || inLayer[k] || pulled[k] || !SDL_HasIntersection(&rects[x], &rects[k])) continue;
        if (restless(k)) still = false;
        pulled[k] = 1;
        group.push_back(k);
        stack.push_back(k);
      }
    }
    for (size_t k : group) {
      pulled[k] = 0;
      if (still) inLayer[k] = 1;
    }
  }
  for (size_t i = 0; i < n; ++i) (inLayer[i] ? layer : rest).push_back(i);
  return !layer.empty();
}

bool LayerCache::Stale(uint64_t signature, int width, int height) const {
  return !valid_ || signature != signature_ || width != width_ || height != height_;
}

bool LayerCache::BeginRedraw(int width, int height) {
  if (unsupported_) return false;
  if (!texture_ || width != width_ || height != height_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    valid_ = false;
    if (SDL_RenderTargetSupported(renderer_))
      texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture_) {
      Log::Warning(std::string("no texture to cache still pictures in, drawing them every frame: ") +
                   SDL_GetError());
      unsupported_ = true;
      return false;
    }
    // Copied texel for pixel over the whole window.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    width_ = width;
    height_ = height;
  }
  if (SDL_SetRenderTarget(renderer_, texture_) != 0) {
    Log::Warning(std::string("cannot draw into the still layer: ") + SDL_GetError());
    unsupported_ = true;
    return false;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  return true;
}

void LayerCache::EndRedraw(uint64_t signature) {
  SDL_SetRenderTarget(renderer_, nullptr);
  signature_ = signature;
  valid_ = true;
  ++redraws_;
}

void LayerCache::DrawOnto() {
  if (!texture_) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopyEx(renderer_, texture_, nullptr, nullptr, 0, nullptr,
                   flipped_ ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

}  // namespace engine
