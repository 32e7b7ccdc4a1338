// The bare program's start: the subsystems the game starts (video, audio, two
// fonts found through fontconfig), an offscreen window and an accelerated
// renderer, in plain SDL.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <string>

namespace bench {

// Asks fontconfig for its closest match and returns that font's file path, so a family that isn't
// installed can still yield another font. Empty when there is no match or it names no file.
inline std::string FindFont(const char* family, const char* lang) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (lang) FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  // Both substitutions must come before the match, which expects a pattern already filled in by
  // them.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, p, &result);
  std::string file;
  FcChar8* f = nullptr;
  // The string belongs to `match`, so it is copied into `file` before the pattern is destroyed.
  if (match && FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch) file = reinterpret_cast<char*>(f);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(p);
  return file;
}

class BareProgram {
 public:
  BareProgram(int width, int height) {
    // Set before SDL_Init, which picks the video driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return;
    // Failed audio only leaves `audio_` false; the window and renderer are still made.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
      audio_ = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    TTF_Init();
    latin_ = TTF_OpenFont(FindFont("Comfortaa", nullptr).c_str(), 40);
    cjk_ = TTF_OpenFont(FindFont("sans-serif", "zh-cn").c_str(), 40);
    window_ = SDL_CreateWindow("bare", 0, 0, width, height, 0);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  }
  // Fonts close before TTF_Quit, and the renderer goes before its window; SDL_Quit comes last.
  ~BareProgram() {
    if (latin_) TTF_CloseFont(latin_);
    if (cjk_) TTF_CloseFont(cjk_);
    TTF_Quit();
    if (audio_) Mix_CloseAudio();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  // A copy would free the same handles twice.
  BareProgram(const BareProgram&) = delete;
  BareProgram& operator=(const BareProgram&) = delete;

  // Null when the program could not start.
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  bool audio_ = false;
  TTF_Font* latin_ = nullptr;
  TTF_Font* cjk_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace bench
