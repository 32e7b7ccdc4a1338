// What a bare SDL program would do to show the same frame: every picture and
// text of a scene rasterised once into a texture of its own at its size on
// screen, then per frame a clear, one copy per picture or text (the
// full-screen background first) and a present. The baseline the game's frame
// is held against. It can hold several frames (the moments of an animation);
// they share the textures.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "BarePictures.h"
#include "BarePieces.h"

namespace bench {

class BareFrame {
 public:
  explicit BareFrame(SDL_Renderer* renderer) : renderer_(renderer), pictures_(renderer) {}
  BareFrame(SDL_Renderer* renderer, engine::Node& root, const engine::Viewport& viewport)
      : renderer_(renderer), pictures_(renderer) {
    Add(CollectPieces(root, viewport));
  }
  ~BareFrame() {
    for (auto& [key, tex] : words_) SDL_DestroyTexture(tex);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  }
  BareFrame(const BareFrame&) = delete;
  BareFrame& operator=(const BareFrame&) = delete;

  // Rasterises what the frame needs that earlier frames did not; the frame's index.
  int Add(const BarePieces& frame) {
    Frame f;
    for (const BarePiece& p : frame.pieces) {
      Copy copy;
      float w = p.w, h = p.h;
      if (!p.text.empty()) {
        copy.texture = Words(p, &w, &h);
        if (!copy.texture) continue;
      } else if (!p.picture.empty()) {
        copy.texture = pictures_.Get(p.picture, int(std::ceil(w)), int(std::ceil(h)));
        if (!copy.texture) continue;
      }
      if (w < 1 || h < 1) continue;
      copy.color = {Byte(p.r), Byte(p.g), Byte(p.b), Byte(p.a)};
      copy.rect = {p.cx - w / 2, p.cy - h / 2, w, h};
      copy.angle = p.angle;
      f.copies.push_back(copy);
      f.pixels += Covered(copy.rect, frame.windowWidth, frame.windowHeight);
    }
    frames_.push_back(std::move(f));
    return int(frames_.size()) - 1;
  }

  void Draw(int frame = 0) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const Copy& c : frames_.at(frame).copies) {
      if (c.texture) {
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        if (std::fabs(c.angle) < 0.01f)
          SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.rect);
        else
          SDL_RenderCopyExF(renderer_, c.texture, nullptr, &c.rect, c.angle, nullptr, SDL_FLIP_NONE);
      } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(renderer_, &c.rect);
      }
    }
    SDL_RenderPresent(renderer_);
  }

  int frames() const { return int(frames_.size()); }
  int draws(int frame = 0) const { return static_cast<int>(frames_.at(frame).copies.size()); }
  // Pixels the copies cover, clipped to the window.
  double pixels(int frame = 0) const { return frames_.at(frame).pixels; }

 private:
  struct Copy {
    SDL_Texture* texture = nullptr;  // none: a filled rectangle
    SDL_Color color{255, 255, 255, 255};
    SDL_FRect rect{};
    float angle = 0;
  };
  struct Frame {
    std::vector<Copy> copies;
    double pixels = 0;
  };
  SDL_Renderer* renderer_;
  std::vector<Frame> frames_;
  BarePictures pictures_;
  std::map<std::tuple<std::string, std::string, int>, SDL_Texture*> words_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;

  static Uint8 Byte(float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255); }

  static double Covered(const SDL_FRect& r, int width, int height) {
    float x0 = std::max(r.x, 0.0f), y0 = std::max(r.y, 0.0f);
    float x1 = std::min(r.x + r.w, float(width)), y1 = std::min(r.y + r.h, float(height));
    return double(std::max(0.0f, x1 - x0)) * std::max(0.0f, y1 - y0);
  }

  SDL_Texture* Words(const BarePiece& p, float* w, float* h) {
    auto textKey = std::make_tuple(p.text, p.font, p.pixelSize);
    SDL_Texture* tex = nullptr;
    if (auto it = words_.find(textKey); it != words_.end()) {
      tex = it->second;
    } else {
      TTF_Font*& font = fonts_[{p.font, p.pixelSize}];
      if (!font) font = TTF_OpenFont(p.font.c_str(), p.pixelSize);
      if (!font) return nullptr;
      SDL_Surface* surf = TTF_RenderUTF8_Blended(font, p.text.c_str(), SDL_Color{255, 255, 255, 255});
      if (!surf) return nullptr;
      tex = SDL_CreateTextureFromSurface(renderer_, surf);
      SDL_FreeSurface(surf);
      words_[textKey] = tex;
    }
    int tw = 0, th = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    *w = float(tw);
    *h = float(th);
    return tex;
  }
};

}  // namespace bench
