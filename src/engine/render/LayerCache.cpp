#include "engine/render/LayerCache.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace engine {

LayerCache::~LayerCache() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool LayerCache::Split(const std::vector<DrawItem>& items, const RectOf& rectOf, std::vector<size_t>& layer,
                       std::vector<size_t>& rest) {
  layer.clear();
  rest.clear();
  const size_t n = items.size();
  std::vector<SDL_Rect> rects(n);
  std::vector<char> inLayer(n, 0);
  for (size_t i = 0; i < n; ++i) {
    rects[i] = rectOf(i);
    inLayer[i] = items[i].image && items[i].image->cached && rects[i].w > 0 && rects[i].h > 0;
  }
  // The layer stands under everything else, so whatever is drawn before one
  // of its items and overlaps it joins the layer too (the clock over the
  // well's corner), in its own order. Pulled-in items pull in theirs.
  for (size_t i = n; i-- > 0;) {
    if (!inLayer[i]) continue;
    for (size_t k = 0; k < i; ++k)
      if (!inLayer[k] && rects[k].w > 0 && rects[k].h > 0 && SDL_HasIntersection(&rects[i], &rects[k]))
        inLayer[k] = 1;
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
