// An SVG file drawn at a size, as RGBA bytes, for tests that read pictures texel by texel.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace bm::test {

// The picture at `path` rasterised at w x h; null when SDL_image cannot read it.
inline SDL_Surface* RasteriseSvg(const std::string& path, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (!raw) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return rgba;
}

}  // namespace bm::test
