// A bare SDL program drawing what the game's renderer drew in a frame
// (engine::DrawRecord): the same pictures and texts at the same places (the
// game's own vertices and clips), blended as the game blends them (opaque
// pictures without), each from a plain texture of its own, one
// SDL_RenderGeometry each. Where the game copied its still layer in place of
// the clear, the bare program copies a layer of its own, drawn once from the
// same pictures, in the same bands. So both sides cover the same pixels; the
// bare side counts its own from what it draws.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BarePictures.h"
#include "engine/render/DrawRecord.h"
#include "engine/render/TextCache.h"

namespace bench {

class BareDrawList {
 public:
  BareDrawList(SDL_Renderer* renderer, int width, int height)
      : renderer_(renderer), width_(width), height_(height), pictures_(renderer), texts_(renderer) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  }
  ~BareDrawList() {
    for (auto& [signature, layer] : layers_)
      if (layer) SDL_DestroyTexture(layer);
  }
  BareDrawList(const BareDrawList&) = delete;
  BareDrawList& operator=(const BareDrawList&) = delete;

  // Makes what the recorded frame needs that earlier ones did not (textures,
  // its still layer) and keeps it as the frame Draw() draws. False, with
  // error() saying what, when a piece cannot be made.
  bool Take(const engine::DrawRecord& record) {
    copies_.clear();
    bands_.clear();
    layer_ = nullptr;
    pixels_ = 0;
    if (record.layered) {
      layer_ = Layer(record);
      if (!layer_) return false;
      for (const SDL_Rect& r : record.layerCopies) {
        bands_.push_back(r);
        pixels_ += double(r.w) * r.h;
      }
      Bands();
    }
    for (const engine::DrawnPiece& p : record.pieces) {
      Copy c;
      if (!Make(p, c)) return false;
      pixels_ += Covered(c);
      copies_.push_back(std::move(c));
    }
    return true;
  }

  void Draw() {
    if (layer_) {
      CopyLayer();
    } else {
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    DrawCopies(copies_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderPresent(renderer_);
  }

  // Pixels the taken frame covers: its layer bands and its pieces' boxes, clipped.
  double pixels() const { return pixels_; }
  int draws() const { return static_cast<int>(copies_.size()); }
  const std::string& error() const { return error_; }

 private:
  struct Copy {
    SDL_Texture* texture = nullptr;  // none: a plain colour
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Rect clip{};
    bool blend = true;
    bool exact = false;
  };
  SDL_Renderer* renderer_;
  int width_, height_;
  bool software_ = false;
  BarePictures pictures_;
  engine::TextCache texts_;  // without an atlas: each text a texture of its own
  std::map<uint64_t, SDL_Texture*> layers_;
  std::vector<Copy> copies_;
  std::vector<SDL_Rect> bands_;
  SDL_Texture* layer_ = nullptr;
  std::vector<SDL_Vertex> bandVertices_;
  std::vector<int> bandIndices_;
  double pixels_ = 0;
  std::string error_;

  bool Make(const engine::DrawnPiece& p, Copy& c) {
    if (p.text) {
      c.texture = texts_.Get(*p.text, p.pixelsPerUnit).texture;
      if (!c.texture) return Fail("cannot render the text \"" + p.text->text + "\"");
    } else if (!p.picture.empty()) {
      c.texture = pictures_.Get(p.picture, p.rasterWidth, p.rasterHeight);
      if (!c.texture) return Fail("cannot rasterise " + p.picture);
    }
    c.vertices = p.vertices;
    c.indices = p.indices;
    c.clip = p.clip;
    c.blend = p.blend;
    c.exact = p.exact;
    return true;
  }

  bool Fail(std::string why) {
    error_ = std::move(why);
    return false;
  }

  // The box of a copy's vertices, clipped.
  static double Covered(const Copy& c) {
    if (c.vertices.empty()) return 0;
    float x0 = c.vertices[0].position.x, y0 = c.vertices[0].position.y, x1 = x0, y1 = y0;
    for (const SDL_Vertex& v : c.vertices) {
      x0 = std::min(x0, v.position.x);
      y0 = std::min(y0, v.position.y);
      x1 = std::max(x1, v.position.x);
      y1 = std::max(y1, v.position.y);
    }
    x0 = std::max(x0, float(c.clip.x));
    y0 = std::max(y0, float(c.clip.y));
    x1 = std::min(x1, float(c.clip.x + c.clip.w));
    y1 = std::min(y1, float(c.clip.y + c.clip.h));
    return x1 > x0 && y1 > y0 ? double(x1 - x0) * (y1 - y0) : 0;
  }

  void DrawCopies(const std::vector<Copy>& copies) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_Rect clip{-1, -1, -1, -1};
    for (const Copy& c : copies) {
      if (!SDL_RectEquals(&clip, &c.clip)) {
        clip = c.clip;
        SDL_RenderSetClipRect(renderer_, &clip);
      }
      if (c.texture) {
        SDL_SetTextureBlendMode(c.texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        // Changing a filter talks to the driver at once: only on a change.
        const SDL_ScaleMode mode = c.exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        SDL_ScaleMode now;
        if (SDL_GetTextureScaleMode(c.texture, &now) != 0 || now != mode)
          SDL_SetTextureScaleMode(c.texture, mode);
      }
      SDL_RenderGeometry(renderer_, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                         c.indices.data(), static_cast<int>(c.indices.size()));
    }
  }

  // The layer the record names, drawn the first time it is asked for.
  SDL_Texture* Layer(const engine::DrawRecord& record) {
    if (auto it = layers_.find(record.layer); it != layers_.end()) return it->second;
    auto drawn = record.layers.find(record.layer);
    if (drawn == record.layers.end()) {
      Fail("the frame copies a still layer that was not drawn while recording");
      return nullptr;
    }
    std::vector<Copy> copies;
    for (const engine::DrawnPiece& p : drawn->second) {
      Copy c;
      if (!Make(p, c)) return nullptr;
      copies.push_back(std::move(c));
    }
    SDL_Texture* layer =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!layer || SDL_SetRenderTarget(renderer_, layer) != 0) {
      Fail(std::string("no still layer texture: ") + SDL_GetError());
      if (layer) SDL_DestroyTexture(layer);
      return nullptr;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    DrawCopies(copies);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(layer, SDL_ScaleModeNearest);
    layers_[record.layer] = layer;
    return layer;
  }

  // The layer's bands, texel for pixel: blits on the software renderer, one
  // geometry call elsewhere, as the game copies them.
  void CopyLayer() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (software_) {
      for (const SDL_Rect& r : bands_) SDL_RenderCopy(renderer_, layer_, &r, &r);
      return;
    }
    SDL_RenderGeometry(renderer_, layer_, bandVertices_.data(), static_cast<int>(bandVertices_.size()),
                       bandIndices_.data(), static_cast<int>(bandIndices_.size()));
  }

  void Bands() {
    bandVertices_.clear();
    bandIndices_.clear();
    const SDL_Color white{255, 255, 255, 255};
    const float W = float(width_), H = float(height_);
    for (const SDL_Rect& r : bands_) {
      const float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x + r.w), y1 = float(r.y + r.h);
      const int first = static_cast<int>(bandVertices_.size());
      bandVertices_.push_back({{x0, y0}, white, {x0 / W, y0 / H}});
      bandVertices_.push_back({{x1, y0}, white, {x1 / W, y0 / H}});
      bandVertices_.push_back({{x1, y1}, white, {x1 / W, y1 / H}});
      bandVertices_.push_back({{x0, y1}, white, {x0 / W, y1 / H}});
      for (int k : {0, 1, 2, 0, 2, 3}) bandIndices_.push_back(first + k);
    }
  }
};

}  // namespace bench
