#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Atlas.h"
#include "engine/render/DrawRecord.h"
#include "engine/render/GlyphRuns.h"
#include "engine/render/RenderHelpers.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"
#include "engine/resource/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

// How one collected item becomes vertices: pictures (fills, nine-slices,
// atlas regions) and texts (whole or from glyph runs).
namespace engine {

using namespace render_detail;

void Renderer::Geometry(SDL_Texture* texture, const int* indices, int count) {
  if (flipHeight_ > 0)
    for (auto& v : vertices_) v.position.y = flipHeight_ - v.position.y;
  SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices,
                     count);
}

void Renderer::SetClip(const SDL_Rect& given) {
  // Drawing one changed area of a kept frame: nothing reaches past it.
  const SDL_Rect rect = damageClip_.w > 0 ? Intersect(given, damageClip_) : given;
  clipNow_ = rect;
  if (flipHeight_ <= 0) {
    SDL_RenderSetClipRect(renderer_, &rect);
    return;
  }
  SDL_Rect flipped{rect.x, int(flipHeight_) - rect.y - rect.h, rect.w, rect.h};
  SDL_RenderSetClipRect(renderer_, &flipped);
}

void Renderer::MapUv(const SDL_FRect& uv) {
  if (uv.x == 0 && uv.y == 0 && uv.w == 1 && uv.h == 1) return;
  for (auto& v : vertices_) {
    v.tex_coord.x = uv.x + v.tex_coord.x * uv.w;
    v.tex_coord.y = uv.y + v.tex_coord.y * uv.h;
  }
}

void Renderer::Note(const std::string& picture, int rasterWidth, int rasterHeight, const Text* text,
                    const int* indices, int count, bool blend, bool exact) {
  DrawnPiece& p = recordInto_->emplace_back();
  p.picture = picture;
  p.rasterWidth = rasterWidth;
  p.rasterHeight = rasterHeight;
  if (text) p.text = std::make_shared<Text>(*text);
  p.pixelsPerUnit = viewport_.Scale();
  p.vertices = vertices_;
  p.indices.assign(indices, indices + count);
  p.clip = clipNow_;
  p.blend = blend;
  p.exact = exact;
  p.pixels = areas_[drawingIndex_];
}

void Renderer::DrawImage(const DrawItem& item) {
  const Image& img = *item.image;
  if (item.clip == item.node) {
    if (auto* m = item.node->GetComponent<Mask>(); m && m->enabled && !m->showMaskGraphic) return;
  }
  float alpha = img.color.a * item.alpha;
  float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (alpha <= 0.001f || fill <= 0.0f) return;
  float w = img.size.x, h = img.size.y;
  if (w == 0 || h == 0) return;
  Sprite* sprite = img.sprite.get();
  if (img.preserveAspect && sprite && sprite->width > 0 && sprite->height > 0) {
    float aspect = float(sprite->width) / float(sprite->height);
    if (std::fabs(w) / std::fabs(h) > aspect)
      w = std::copysign(std::fabs(h) * aspect, w);
    else
      h = std::copysign(std::fabs(w) / aspect, h);
  }
  Affine world = item.node->WorldMatrix();
  SpriteTexture st;
  if (sprite) {
    float s = viewport_.Scale();
    int pw = static_cast<int>(std::ceil(std::fabs(w) * world.ScaleX() * s));
    int ph = static_cast<int>(std::ceil(std::fabs(h) * world.ScaleY() * s));
    if (pw <= 0 || ph <= 0) return;
    st = sprite->RegionFor(renderer_, pw, ph, !capturing_, static_cast<int>(std::ceil(std::fabs(w) * s)),
                           static_cast<int>(std::ceil(std::fabs(h) * s)));
    if (!st.texture) return;  // undecodable, warned once by the sprite
  }
  SDL_Texture* texture = st.texture;
  // Shared pages keep one blend mode for the whole page.
  const bool unblended = texture && st.opaque && alpha >= 254.5f / 255.0f;
  auto setBlend = [&] {
    if (texture && (st.opaque || st.shared))
      SDL_SetTextureBlendMode(texture, unblended ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  };
  auto note = [&](const int* indices, int count, bool exact) {
    if (recordInto_)
      Note(sprite ? sprite->path : std::string(), st.width, st.height, nullptr, indices, count, !unblended,
           exact);
  };
  SDL_Color color{Byte(img.color.r), Byte(img.color.g), Byte(img.color.b), Byte(alpha)};
  float x0 = -w * 0.5f, x1 = w * 0.5f, y0 = -h * 0.5f, y1 = h * 0.5f;
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // v runs down the picture
  if (fill < 1.0f && img.fillMethod == FillMethod::Radial360) {
    Pie(world, w, h, u0, v0, u1, v1, fill, img.fillOrigin, color);
    note(indices_.data(), static_cast<int>(indices_.size()), false);
    MapUv(st.uv);
    setBlend();
    Geometry(texture, indices_.data(), static_cast<int>(indices_.size()));
    return;
  }
  if (fill < 1.0f && img.fillMethod == FillMethod::Horizontal) {
    if (!img.fillOrigin) {
      x1 = x0 + w * fill;
      u1 = fill;
    } else {
      x0 = x1 - w * fill;
      u0 = 1 - fill;
    }
  } else if (fill < 1.0f && img.fillMethod == FillMethod::Vertical) {
    if (!img.fillOrigin) {
      y1 = y0 + h * fill;
      v0 = 1 - fill;
    } else {
      y0 = y1 - h * fill;
      v1 = fill;
    }
  }
  Quad(world, x0, y0, x1, y1, u0, v0, u1, v1, color);
  bool pixelExact = false;
  if (texture) {
    // A picture with no transparent pixel, drawn fully opaque, needs no blending
    // (the full-screen background is the biggest area of every frame).
    setBlend();
    // Drawn texel for pixel (the picture was rasterised at exactly this size),
    // it needs no filtering: snap it to whole pixels and sample the cheap way.
    if (fill >= 1.0f && AxisAligned(world)) {
      float sw = std::fabs(vertices_[2].position.x - vertices_[0].position.x);
      float sh = std::fabs(vertices_[2].position.y - vertices_[0].position.y);
      pixelExact = std::fabs(sw - st.width) < 0.5f && std::fabs(sh - st.height) < 0.5f;
    }
    if (pixelExact) {
      float dx = std::round(vertices_[0].position.x) - vertices_[0].position.x;
      float dy = std::round(vertices_[0].position.y) - vertices_[0].position.y;
      for (int i = 0; i < 4; ++i) {
        vertices_[i].position.x += dx;
        vertices_[i].position.y += dy;
      }
    }
    // A page's filter holds for every queued draw from it, so it stays linear:
    // on whole pixels that samples texel centres and gives the same picture.
    if (!st.shared) SetScaleMode(texture, pixelExact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  note(kQuad, 6, pixelExact);
  MapUv(st.uv);
  Geometry(texture, kQuad, 6);
}

void Renderer::DrawText(const DrawItem& item) {
  const Text& t = *item.text;
  float alpha = t.color.a * item.alpha;
  if (alpha <= 0.001f || !texts_) return;
  float s = viewport_.Scale();
  Affine world = item.node->WorldMatrix();
  TextCache::Rendered r = texts_->Get(t, s, GlyphsFit(t, alpha, world));
  if (!r.texture) return;
  float dw = r.width / s, dh = r.height / s;
  float x0 = t.alignment == TextAlign::Left    ? -t.size.x * 0.5f
             : t.alignment == TextAlign::Right ? t.size.x * 0.5f - dw
                                               : -dw * 0.5f;
  const SDL_Color color{255, 255, 255, Byte(alpha)};
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  // Unscaled, unrotated text lands on whole pixels so it stays sharp; drawn
  // texel for pixel it needs no filtering, which is the cheaper path.
  bool pixelExact = PixelExact(world);
  SDL_FPoint snap{0, 0};
  if (pixelExact) {
    SDL_FPoint corner = ToScreen(world, x0, dh * 0.5f);
    snap = {std::round(corner.x) - corner.x, std::round(corner.y) - corner.y};
  }
  if (recordInto_) {
    // The whole string in one quad, as it lands.
    Quad(world, x0, -dh * 0.5f, x0 + dw, dh * 0.5f, 0, 0, 1, 1, color);
    for (auto& v : vertices_) {
      v.position.x += snap.x;
      v.position.y += snap.y;
    }
    Note({}, r.width, r.height, &t, kQuad, 6, true, pixelExact);
  }
  if (r.run) {
    // Pieces sit on whole pixels of the box, so each lands where the same
    // pixels of the whole string would.
    for (GlyphPiece& p : r.run->pieces) {
      SDL_Texture* page = atlas_->Use(p.region);
      if (!page) continue;
      const float left = x0 + p.dst.x / s, top = dh * 0.5f - p.dst.y / s;
      Quad(world, left, top - p.dst.h / s, left + p.dst.w / s, top, 0, 0, 1, 1, color);
      MapUv(PieceUv(p));
      for (auto& v : vertices_) {
        v.position.x = std::round(v.position.x + snap.x);
        v.position.y = std::round(v.position.y + snap.y);
      }
      SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
      Geometry(page, kQuad, 6);
    }
    return;
  }
  Quad(world, x0, -dh * 0.5f, x0 + dw, dh * 0.5f, 0, 0, 1, 1, color);
  MapUv(r.uv);
  for (auto& v : vertices_) {
    v.position.x += snap.x;
    v.position.y += snap.y;
  }
  if (r.shared)
    SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);  // a picture on the page may have set none
  else
    SetScaleMode(r.texture, pixelExact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  Geometry(r.texture, kQuad, 6);
}

}  // namespace engine
