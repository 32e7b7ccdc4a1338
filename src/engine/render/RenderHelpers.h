#pragma once
// Small drawing helpers the renderer's files share; not part of the engine's API.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::render_detail {

inline uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

inline SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Changing a texture's filter talks to the driver at once, so only on a real change.
inline void SetScaleMode(SDL_Texture* texture, SDL_ScaleMode mode) {
  SDL_ScaleMode current;
  if (SDL_GetTextureScaleMode(texture, &current) == 0 && current == mode) return;
  SDL_SetTextureScaleMode(texture, mode);
}

// The screen box of four corners: min x, min y, max x, max y.
inline std::array<float, 4> Bounds(const SDL_FPoint (&p)[4]) {
  std::array<float, 4> b{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const SDL_FPoint& q : p) {
    b[0] = std::min(b[0], q.x);
    b[1] = std::min(b[1], q.y);
    b[2] = std::max(b[2], q.x);
    b[3] = std::max(b[3], q.y);
  }
  return b;
}

inline bool AxisAligned(const Affine& m) { return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f; }

// Unscaled, unrotated: drawn texel for pixel.
inline bool PixelExact(const Affine& m) {
  return AxisAligned(m) && std::fabs(m.a - 1) < 1e-3f && std::fabs(m.d - 1) < 1e-3f;
}

// Glyph runs match a whole rendered string only texel for pixel; and an
// outlined one drawn faded would show the outline through its fill.
inline bool GlyphsFit(const Text& t, float alpha, const Affine& world) {
  return PixelExact(world) && (t.outlineWidth <= 0 || Byte(alpha) == 255);
}

// What of a picture a quad shows: fractions u across, v down the picture.
struct PictureSpan {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool empty() const { return u1 <= u0 || v1 <= v0; }
};

// The span a linear fill leaves of the picture.
inline PictureSpan FilledSpan(const Image& img, float fill) {
  PictureSpan s;
  if (fill >= 1.0f) return s;
  // Horizontal fills from the left (from the right with fillOrigin), vertical
  // ones from the bottom (from the top), as drawing does.
  if (img.fillMethod == FillMethod::Horizontal) {
    if (img.fillOrigin)
      s.u0 = 1 - fill;
    else
      s.u1 = fill;
  } else if (img.fillMethod == FillMethod::Vertical) {
    if (img.fillOrigin)
      s.v1 = fill;
    else
      s.v0 = 1 - fill;
  }
  return s;
}

}  // namespace engine::render_detail
