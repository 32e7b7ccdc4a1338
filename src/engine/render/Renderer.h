#pragma once
#include <SDL.h>

#include <string>

#include "engine/core/App.h"

namespace engine {

// Draws the scene through SDL_Renderer into the window, the 720 x 1600
// design space scaled to fit with letterboxing.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  bool Init(const AppOptions& options);
  void Draw(Node& root);
  bool SaveScreenshot(const std::string& path);
  SDL_Window* window() const { return window_; }
  SDL_Renderer* sdl() const { return renderer_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
