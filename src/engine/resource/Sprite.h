#pragma once
#include <memory>
#include <string>

struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

// A picture loaded from "Image/<name>.svg" or ".png". Headless programs keep
// only its size; the renderer makes the texture on first draw.
class Sprite {
 public:
  std::string name;  // e.g. "block/7"
  std::string path;  // file on disk
  int width = 0;     // natural size in design units
  int height = 0;

  Sprite();  // out of line: the texture cache type is private to Sprite.cpp
  ~Sprite();
  // Texture rasterised at (about) the asked pixel size; cached per size bucket.
  SDL_Texture* TextureFor(SDL_Renderer* renderer, int pixelWidth, int pixelHeight);

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace engine
