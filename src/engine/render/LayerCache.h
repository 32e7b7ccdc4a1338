#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ui/DrawOrder.h"

namespace engine {

// What never moves (a background, a board well) is drawn once into a texture
// of the window's size and copied in place of the clear on later frames,
// until one of its items changes. Pictures marked `cached` join the layer
// with whatever is drawn before them and overlaps them, so the layer stands
// at the bottom of the frame and the picture is the same as drawing in order;
// those that would bring in something that keeps changing stay out.
class LayerCache {
 public:
  // `flipped`: the layer is drawn upside down and copied back mirrored (GL,
  // whose texture targets run y the other way from its windows).
  LayerCache(SDL_Renderer* renderer, bool flipped) : renderer_(renderer), flipped_(flipped) {}
  ~LayerCache();
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

  // Screen box of what an item draws; empty when it draws nothing.
  using RectOf = std::function<SDL_Rect(size_t index)>;
  // Whether an item has changed lately (it would make the layer redraw).
  using IsRestless = std::function<bool(size_t index)>;
  // Puts the indices of the cached items, and of what they must stay over,
  // into `layer`, the others into `rest`, both in draw order; a cached item
  // that is restless, or must stay over something restless, stays out. False
  // when the layer is empty.
  static bool Split(const std::vector<DrawItem>& items, const RectOf& rectOf, const IsRestless& restless,
                    std::vector<size_t>& layer, std::vector<size_t>& rest);

  // Whether the texture must be drawn again for a layer with this signature
  // at this output size. A layer drawn ahead with it is taken up instead.
  bool Stale(uint64_t signature, int width, int height);
  // Whether a layer with this signature is at hand, shown or drawn ahead.
  bool Holds(uint64_t signature, int width, int height) const;
  // Points the renderer at the layer's texture, cleared to opaque black. False
  // when the renderer cannot draw into a texture (the frame is drawn directly).
  // `ahead`: into a second texture, for a screen not shown yet; the layer
  // frames copy now stays as it is.
  bool BeginRedraw(int width, int height, bool ahead = false);
  // Back to the window; the texture now holds the layer of `signature`.
  void EndRedraw(uint64_t signature);
  // Copies the layer over the whole window, replacing the frame's clear.
  void DrawOnto();
  // The same but for `holes` (window pixels that opaque pictures drawn next
  // cover whole); the pixels copied. `copied`, if given, gets the rectangles.
  double DrawOnto(const std::vector<SDL_Rect>& holes, std::vector<SDL_Rect>* copied = nullptr);
  // Copies the layer under `area` (window pixels) texel for pixel onto the
  // window, or into a target drawn the same way up as the layer (the kept frame).
  void CopyArea(const SDL_Rect& area, bool ontoWindow);
  void CopyAreas(const std::vector<SDL_Rect>& areas, bool ontoWindow);
  // The rectangles of `bounds` no hole covers, in bands top to bottom (a
  // run goes on down while the rows below have the same).
  static void Uncovered(const SDL_Rect& bounds, const std::vector<SDL_Rect>& holes,
                        std::vector<SDL_Rect>& out);
  // Forget the texture's content (the next frame draws it again).
  void Invalidate() { live_.valid = false; }
  // Once per frame drawn. The layer of the screen shown before stays at hand
  // for a while after another screen's has taken over, then goes.
  void EndFrame();
  // A former layer not taken up again within this many frames is freed.
  static constexpr int kFormerFrames = 120;
  // Window-sized textures held (the shown layer, one drawn ahead or a former one).
  int textureCount() const { return (live_.texture ? 1 : 0) + (ahead_.texture ? 1 : 0); }
  // Makes the texture and draws into it, and copies it out, the ways a frame
  // will, so that the first frame with a layer pays for neither the texture
  // nor the renderer's first use of those ways (a GL renderer drawing on the
  // CPU builds its pixel programs then). The content is dropped; what is in
  // the window's back buffer is left undefined until the next frame.
  void Rehearse(int width, int height);

  // Layers drawn for frames, and drawn ahead.
  long redrawCount() const { return redraws_; }
  long aheadCount() const { return aheads_; }
  bool flipped() const { return flipped_; }

 private:
  struct Target {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t signature = 0;
    bool valid = false;
    bool former = false;  // was shown, not drawn for a screen to come
    int idleFrames = 0;
    bool Matches(uint64_t s, int w, int h) const {
      return valid && s == signature && w == width && h == height;
    }
  };
  SDL_Renderer* renderer_;
  bool flipped_;
  Target live_;   // what frames copy
  Target ahead_;  // drawn for a screen that has not shown yet, or the former layer
  Target* drawing_ = nullptr;
  bool unsupported_ = false;
  // Copies `rects` (window pixels) of the upside-down layer onto the window.
  void CopyMirrored(const std::vector<SDL_Rect>& rects);
  long redraws_ = 0;
  long aheads_ = 0;
};

}  // namespace engine
