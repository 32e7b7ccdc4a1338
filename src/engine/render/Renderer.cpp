#include "engine/render/Renderer.h"

#include "engine/core/Log.h"

namespace engine {

Renderer::Renderer() = default;

Renderer::~Renderer() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Renderer::Init(const AppOptions& options) {
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.windowWidth, options.windowHeight, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    Log::Error(std::string("SDL_CreateWindow failed: ") + SDL_GetError());
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    Log::Error(std::string("SDL_CreateRenderer failed: ") + SDL_GetError());
    return false;
  }
  return true;
}

void Renderer::Draw(Node&) {
  SDL_SetRenderDrawColor(renderer_, 0x15, 0x1A, 0x33, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

bool Renderer::SaveScreenshot(const std::string&) { return false; }

}  // namespace engine
