#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

// The last frame shown, kept in a texture of the window's size, so that a
// frame in which a few small things changed (a sparkle, a countdown) draws
// only their areas again, over what is kept, and copies the whole onto the
// window. What each item of the kept frame looked like and covered is kept
// beside it: the areas to draw again are the old and the new boxes of what
// changed, appeared or went.
class KeptFrame {
 public:
  // How an item stood in a frame: its look's hash and its screen box.
  struct Item {
    const void* part = nullptr;  // the picture or text drawn
    uint64_t look = 0;
    SDL_Rect box{};
  };

  // Beyond this share of the window the frame is drawn whole: over the kept
  // texture (which is copied whole anyway), or onto the window itself. Past
  // kMaxAreas, the areas closest together are joined.
  static constexpr double kMaxShare = 0.4;
  static constexpr double kMaxShareOnWindow = 0.75;
  static constexpr size_t kMaxAreas = 12;

  // `flipped`: as LayerCache, the texture is drawn upside down (GL).
  KeptFrame(SDL_Renderer* renderer, bool flipped) : renderer_(renderer), flipped_(flipped) {}
  ~KeptFrame();
  KeptFrame(const KeptFrame&) = delete;
  KeptFrame& operator=(const KeptFrame&) = delete;

  // The areas (window pixels within `bounds`, apart from one another) that
  // turn frame `before` into `after`; false when they cover more than
  // `maxShare` of `bounds` or the order of what stays changed (the whole
  // frame is drawn).
  static bool Damage(const std::vector<Item>& before, const std::vector<Item>& after, const SDL_Rect& bounds,
                     double maxShare, std::vector<SDL_Rect>& areas);

  // Whether the texture holds the last frame at this size.
  bool Holds(int width, int height) const { return valid_ && width == width_ && height == height_; }
  // Points the renderer at the texture (made or remade at this size); its
  // content stays. False when the renderer cannot draw into a texture.
  bool Begin(int width, int height);
  // Back to the window; the texture now holds the frame.
  void End();
  // Copies the kept frame over the whole window.
  void Show();
  // Copies through GL's framebuffer blit (a plain copy of rows, where a
  // textured quad over the window shades every pixel); false when it cannot.
  bool UseGlBlit();
  void Invalidate() { valid_ = false; }
  SDL_Texture* texture() const { return texture_; }
  bool flipped() const { return flipped_; }

 private:
  SDL_Renderer* renderer_;
  bool flipped_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  bool valid_ = false;
  bool unsupported_ = false;
  // GL's framebuffer blit, and the framebuffer that draws into the texture.
  using BindFramebuffer = void (*)(unsigned, unsigned);
  using BlitFramebuffer = void (*)(int, int, int, int, int, int, int, int, unsigned, unsigned);
  using GetIntegerv = void (*)(unsigned, int*);
  using Toggle = void (*)(unsigned);
  using IsEnabled = unsigned char (*)(unsigned);
  BindFramebuffer bindFramebuffer_ = nullptr;
  BlitFramebuffer blitFramebuffer_ = nullptr;
  GetIntegerv getIntegerv_ = nullptr;
  Toggle enable_ = nullptr, disable_ = nullptr;
  IsEnabled isEnabled_ = nullptr;
  int framebuffer_ = 0;  // 0: not known yet
};

}  // namespace engine
