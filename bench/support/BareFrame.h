// What a bare SDL program would do to show the same frame: every picture and
// text of a scene rasterised once into a texture of its own at its size on
// screen, then per frame a clear, one copy per picture or text (the
// full-screen background first) and a present. The baseline the game's frame
// is held against.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Viewport.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace bench {

class BareFrame {
 public:
  BareFrame(SDL_Renderer* renderer, engine::Node& root, const engine::Viewport& viewport)
      : renderer_(renderer) {
    std::vector<engine::DrawItem> items;
    engine::CollectDrawOrder(root, items);
    const float s = viewport.Scale();
    for (const engine::DrawItem& item : items) {
      engine::Affine m = item.node->WorldMatrix();
      engine::Vec3 centre = viewport.DesignToScreen(m.Apply({0, 0, 0}));
      Copy copy;
      float w = 0, h = 0;
      if (const engine::Image* img = item.image) {
        if (img->color.a * item.alpha <= 0.001f) continue;
        w = std::fabs(img->size.x) * m.ScaleX() * s;
        h = std::fabs(img->size.y) * m.ScaleY() * s;
        copy.color = img->color;
        if (img->sprite) copy.texture = Picture(img->sprite->path, int(std::ceil(w)), int(std::ceil(h)));
        if (img->sprite && !copy.texture) continue;
      } else if (const engine::Text* t = item.text) {
        if (t->color.a * item.alpha <= 0.001f || t->text.empty()) continue;
        copy.texture = Words(*t, int(std::lround(t->fontSize * m.ScaleY() * s)), &w, &h);
        if (!copy.texture) continue;
        copy.color = {1, 1, 1, t->color.a};
      }
      if (w < 1 || h < 1) continue;
      copy.alpha = item.alpha;
      copy.rect = {centre.x - w / 2, centre.y - h / 2, w, h};
      copies_.push_back(copy);
      SDL_FRect on = Clip(copy.rect, viewport);
      pixels_ += double(on.w) * on.h;
    }
  }
  ~BareFrame() {
    for (auto& [key, tex] : textures_) SDL_DestroyTexture(tex);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  }
  BareFrame(const BareFrame&) = delete;
  BareFrame& operator=(const BareFrame&) = delete;

  void Draw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const Copy& c : copies_) {
      Uint8 a = Uint8(std::clamp(c.color.a * c.alpha, 0.0f, 1.0f) * 255);
      if (c.texture) {
        SDL_SetTextureColorMod(c.texture, Uint8(c.color.r * 255), Uint8(c.color.g * 255),
                               Uint8(c.color.b * 255));
        SDL_SetTextureAlphaMod(c.texture, a);
        SDL_RenderCopyF(renderer_, c.texture, nullptr, &c.rect);
      } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, Uint8(c.color.r * 255), Uint8(c.color.g * 255),
                               Uint8(c.color.b * 255), a);
        SDL_RenderFillRectF(renderer_, &c.rect);
      }
    }
    SDL_RenderPresent(renderer_);
  }

  int draws() const { return static_cast<int>(copies_.size()); }
  // Pixels the copies cover, clipped to the window.
  double pixels() const { return pixels_; }

 private:
  struct Copy {
    SDL_Texture* texture = nullptr;  // none: a filled rectangle
    engine::Color color;
    float alpha = 1;
    SDL_FRect rect{};
  };
  SDL_Renderer* renderer_;
  std::vector<Copy> copies_;
  std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  double pixels_ = 0;

  static SDL_FRect Clip(const SDL_FRect& r, const engine::Viewport& v) {
    float x0 = std::max(r.x, 0.0f), y0 = std::max(r.y, 0.0f);
    float x1 = std::min(r.x + r.w, float(v.windowWidth)), y1 = std::min(r.y + r.h, float(v.windowHeight));
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }

  SDL_Texture* Picture(const std::string& path, int w, int h) {
    auto key = std::make_tuple(path, w, h);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    std::string bytes;
    SDL_Texture* tex = nullptr;
    if (engine::Paths::ReadFile(path, bytes)) {
      SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
      if (SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, w, h)) {
        tex = SDL_CreateTextureFromSurface(renderer_, surf);
        SDL_FreeSurface(surf);
      }
      SDL_RWclose(rw);
    }
    textures_[key] = tex;
    return tex;
  }

  SDL_Texture* Words(const engine::Text& t, int pixelSize, float* w, float* h) {
    auto textKey = std::make_tuple(t.text, pixelSize, int(t.face));
    if (auto it = textures_.find(textKey); it != textures_.end()) {
      int tw = 0, th = 0;
      if (it->second) SDL_QueryTexture(it->second, nullptr, nullptr, &tw, &th);
      *w = float(tw);
      *h = float(th);
      return it->second;
    }
    auto key = std::make_pair(static_cast<int>(t.face), pixelSize);
    TTF_Font*& font = fonts_[key];
    if (!font) font = TTF_OpenFont(engine::FontLibrary::FontFile(t.face).c_str(), pixelSize);
    if (!font) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    std::string line = t.text.substr(0, t.text.find('\n'));
    SDL_Surface* surf = TTF_RenderUTF8_Blended(font, line.c_str(), white);
    if (!surf) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surf);
    *w = float(surf->w);
    *h = float(surf->h);
    SDL_FreeSurface(surf);
    textures_[textKey] = tex;
    return tex;
  }
};

}  // namespace bench
