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
  // Boxes of what is drawn before: a cached item may only go under the
  // items it does not touch.
  std::vector<SDL_Rect> before;
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    SDL_Rect r = rectOf(i);
    bool drawn = r.w > 0 && r.h > 0;
    bool hoist = item.image && item.image->cached && drawn;
    for (size_t k = 0; hoist && k < before.size(); ++k) hoist = !SDL_HasIntersection(&r, &before[k]);
    if (hoist) {
      layer.push_back(i);
    } else {
      rest.push_back(i);
      if (drawn) before.push_back(r);
    }
  }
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
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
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
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
}

}  // namespace engine
