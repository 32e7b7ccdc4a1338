// Pictures as a bare SDL program makes them: each file rasterised at a size
// into a plain texture of its own, once.
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/core/Paths.h"

namespace bench {

class BarePictures {
 public:
  explicit BarePictures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~BarePictures() {
    for (auto& [key, tex] : textures_)
      if (tex) SDL_DestroyTexture(tex);
  }
  BarePictures(const BarePictures&) = delete;
  BarePictures& operator=(const BarePictures&) = delete;

  // The picture at `path` as a texture of w x h pixels (an SVG) or of its
  // own size (anything else); null when it cannot be read.
  SDL_Texture* Get(const std::string& path, int w, int h) {
    auto key = std::make_tuple(path, w, h);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    std::string bytes;
    SDL_Texture* tex = nullptr;
    if (engine::Paths::ReadFile(path, bytes)) {
      SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
      const bool svg = path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
      if (SDL_Surface* surf = svg ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_Load_RW(rw, 0)) {
        tex = SDL_CreateTextureFromSurface(renderer_, surf);
        SDL_FreeSurface(surf);
      }
      SDL_RWclose(rw);
    }
    textures_[key] = tex;
    return tex;
  }

 private:
  SDL_Renderer* renderer_;
  std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures_;
};

}  // namespace bench
