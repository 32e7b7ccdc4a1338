#include "engine/render/Renderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Atlas.h"
#include "engine/render/DrawRecord.h"
#include "engine/render/DrawSignature.h"
#include "engine/render/GlyphRuns.h"
#include "engine/render/KeptFrame.h"
#include "engine/render/LayerCache.h"
#include "engine/render/RenderHelpers.h"
#include "engine/render/TextCache.h"
#include "engine/resource/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
// GL's names for what fences take (glext.h is not included here).
constexpr unsigned kGlSyncGpuCommandsComplete = 0x9117;
constexpr unsigned kGlSyncFlushCommandsBit = 0x1;
constexpr uint64_t kGlTimeoutIgnored = ~uint64_t(0);
}  // namespace

using namespace render_detail;
SDL_Color FramePixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 255};
  const uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
  BoundFramesInFlight(0);
  kept_.reset();
  layer_.reset();
  texts_.reset();
  atlas_.reset();
  Sprite::OnRendererDestroyed();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (ttfStarted_) TTF_Quit();
}

bool Renderer::Init(const AppOptions& options) {
  Uint32 flags = SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
  // A page's canvas is drawn at the device's pixels, not at CSS pixels.
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.windowWidth, options.windowHeight, flags);
  if (!window_) {
    Log::Error(std::string("SDL_CreateWindow failed: ") + SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 90, 200);
  // On X11, GL through EGL can keep the window's buffer across presents
  // (GLX cannot say), so a frame with a small change draws only that.
  const bool eglAsked = SDL_GetHint(SDL_HINT_VIDEO_X11_FORCE_EGL) != nullptr;  // the player's own setting
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "1", SDL_HINT_DEFAULT);
  if (!options.softwareRenderer) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    const char* video = SDL_GetCurrentVideoDriver();
    if (!renderer_ && !eglAsked && video && std::string(video) == "x11") {
      // A driver without GL through EGL still has GLX: accelerated beats software.
      Log::Warning(std::string("GL through EGL failed (") + SDL_GetError() + "), trying GLX");
      SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, "0", SDL_HINT_DEFAULT);
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    }
    if (!renderer_)
      Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() + "), using software");
  }
  if (!renderer_) {
    // Without this the software renderer goes through a GL framebuffer and
    // loses a few milliseconds per frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    software_ = true;
  }
  if (!renderer_) {
    Log::Error(std::string("SDL_CreateRenderer failed: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  std::string rendererName;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    rendererName = info.name;
    Log::Info("renderer: " + rendererName);
  }
  // A window on a display presents on its refresh; the offscreen driver has none.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!software_ && !options.offscreen && !(driver && std::string(driver) == "offscreen"))
    vsync_ = SDL_RenderSetVSync(renderer_, 1) == 0;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (TTF_Init() == 0)
    ttfStarted_ = true;
  else
    Log::Warning(std::string("SDL_ttf failed to start, texts are not drawn: ") + TTF_GetError());
  atlas_ = std::make_unique<Atlas>(renderer_);
  texts_ = std::make_unique<TextCache>(renderer_, atlas_.get());
  const bool flippedTargets = !software_ && rendererName.rfind("opengl", 0) == 0;
  layer_ = std::make_unique<LayerCache>(renderer_, flippedTargets);
  kept_ = std::make_unique<KeptFrame>(renderer_, flippedTargets);
  if (rendererName == "opengl") kept_->UseGlBlit();
  windowKeeps_ = KeepWindowFrames();
  if (!software_ && SDL_GL_GetCurrentContext()) {
    glFinish_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    // Offscreen a present swaps nothing, so queued frames pile up in the
    // driver's memory (gigabytes over an hour of autoplay) unless flushed.
    if (options.offscreen || (driver && std::string(driver) == "offscreen")) {
      glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
      // Flushed, the queued frames are drawn in turn, but a driver drawing
      // on the CPU keeps taking new ones meanwhile (some 80 MB of them in
      // an autoplay); a fence per present lets only a few wait.
      if (SDL_GL_ExtensionSupported("GL_ARB_sync")) {
        glFenceSync_ = reinterpret_cast<FenceSync>(SDL_GL_GetProcAddress("glFenceSync"));
        glClientWaitSync_ = reinterpret_cast<ClientWaitSync>(SDL_GL_GetProcAddress("glClientWaitSync"));
        glDeleteSync_ = reinterpret_cast<DeleteSync>(SDL_GL_GetProcAddress("glDeleteSync"));
        if (!glFenceSync_ || !glClientWaitSync_ || !glDeleteSync_) glFenceSync_ = nullptr;
      }
    }
  }
  UpdateViewport();
  return true;
}

int Renderer::cachedTextCount() const { return texts_ ? texts_->size() : 0; }
long Renderer::textRenderCount() const { return texts_ ? texts_->renderCount() : 0; }
void Renderer::UseGlyphRuns(bool on) {
  if (texts_) texts_->UseGlyphRuns(on);
}
long Renderer::layerRedrawCount() const { return layer_ ? layer_->redrawCount() : 0; }
long Renderer::layerAheadCount() const { return layer_ ? layer_->aheadCount() : 0; }
int Renderer::layerTextureCount() const { return layer_ ? layer_->textureCount() : 0; }

void Renderer::UpdateViewport() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
    viewport_.windowWidth = w;
    viewport_.windowHeight = h;
  }
}

SDL_Rect Renderer::ViewportRect() const {
  // The whole window: what stands past the design space (a background or a
  // dimming grown to cover the window) shows in place of bars.
  return {0, 0, viewport_.windowWidth, viewport_.windowHeight};
}

SDL_FPoint Renderer::ToScreen(const Affine& world, float x, float y) const {
  Vec3 s = viewport_.DesignToScreen(world.Apply({x, y, 0}));
  return {s.x, s.y};
}

const Renderer::ClipEntry& Renderer::ClipFor(Node* clipNode) {
  for (auto& c : clips_)
    if (c.node == clipNode) return c;
  Vec2 size{0, 0};
  if (auto* img = clipNode->GetComponent<Image>())
    size = img->size;
  else if (auto* mask = clipNode->GetComponent<Mask>(); mask && (mask->size.x > 0 || mask->size.y > 0))
    size = mask->size;
  else if (auto* txt = clipNode->GetComponent<Text>())
    size = txt->size;
  Affine world = clipNode->WorldMatrix();
  float hw = size.x * 0.5f, hh = size.y * 0.5f;
  SDL_FPoint p[4] = {ToScreen(world, -hw, -hh), ToScreen(world, hw, -hh), ToScreen(world, hw, hh),
                     ToScreen(world, -hw, hh)};
  auto [minX, minY, maxX, maxY] = Bounds(p);
  int x0 = static_cast<int>(std::lround(minX)), y0 = static_cast<int>(std::lround(minY));
  SDL_Rect rect{x0, y0, static_cast<int>(std::lround(maxX)) - x0, static_cast<int>(std::lround(maxY)) - y0};
  rect = Intersect(rect, ViewportRect());
  // Masks nest: an outer mask still clips what an inner one lets through.
  for (Node* up = clipNode->parent(); up; up = up->parent()) {
    if (auto* m = up->GetComponent<Mask>(); m && m->enabled && up->activeSelf()) {
      ClipEntry outer = ClipFor(up);  // copy: the vector may grow
      rect = Intersect(rect, outer.rect);
      break;
    }
  }
  clips_.push_back({clipNode, rect, rect.w <= 0 || rect.h <= 0});
  return clips_.back();
}

void Renderer::Collect(Node& root) {
  UpdateViewport();
  items_.clear();
  clips_.clear();
  CollectDrawOrder(root, items_);
  renderedSignature_ = DrawSignature::Of(items_, viewport_);
}

void Renderer::NoteChanges() {
  // What changed within this many frames counts as restless.
  constexpr uint64_t kRestlessFrames = 30;
  ++frameNumber_;
  restless_.assign(items_.size(), 0);
  looks_.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    DrawSignature d;
    d.Add(items_[i], viewport_.Scale());
    if (items_[i].clip) d.AddClip(items_[i].clip);
    looks_[i] = d.value();
    auto [it, fresh] = history_.try_emplace(items_[i].node, ItemHistory{d.value(), 0, frameNumber_});
    ItemHistory& h = it->second;
    if (!fresh && h.hash != d.value()) {
      h.hash = d.value();
      h.changed = frameNumber_;
    }
    h.seen = frameNumber_;
    restless_[i] = h.changed > 0 && frameNumber_ - h.changed < kRestlessFrames;
  }
  // Nodes gone from the screen are forgotten now and then.
  if (frameNumber_ % 256 == 0)
    std::erase_if(history_, [&](const auto& e) { return e.second.seen + 256 < frameNumber_; });
}

SDL_FPoint Renderer::SnapOf(const Affine& world, float dw, float dh, Vec2 size,
                            const SpriteTexture& st) const {
  // As drawing does: a quad landing texel for pixel moves to whole pixels.
  const float ws = std::copysign(dw, size.x), hs = std::copysign(dh, size.y);
  const SDL_FPoint c0 = ToScreen(world, -ws * 0.5f, hs * 0.5f), c2 = ToScreen(world, ws * 0.5f, -hs * 0.5f);
  if (std::fabs(std::fabs(c2.x - c0.x) - st.width) < 0.5f &&
      std::fabs(std::fabs(c2.y - c0.y) - st.height) < 0.5f)
    return {std::round(c0.x) - c0.x, std::round(c0.y) - c0.y};
  return {0, 0};
}

SDL_Rect Renderer::CoverRect(const Affine& world, float dw, float dh, Vec2 size,
                             const SpriteTexture& st) const {
  const SDL_FRect& part = st.part;
  float u0 = part.x, u1 = part.x + part.w, v0 = part.y, v1 = part.y + part.h;
  if (size.x < 0) std::tie(u0, u1) = std::pair(1 - u1, 1 - u0);
  if (size.y < 0) std::tie(v0, v1) = std::pair(1 - v1, 1 - v0);
  SDL_FPoint p[4] = {ToScreen(world, -dw * 0.5f + u0 * dw, dh * 0.5f - v0 * dh),
                     ToScreen(world, -dw * 0.5f + u1 * dw, dh * 0.5f - v0 * dh),
                     ToScreen(world, -dw * 0.5f + u1 * dw, dh * 0.5f - v1 * dh),
                     ToScreen(world, -dw * 0.5f + u0 * dw, dh * 0.5f - v1 * dh)};
  auto [minX, minY, maxX, maxY] = Bounds(p);
  if (st.round > 0 && st.width > 0 && st.height > 0) {
    // A round picture changes only what lies in its circle, turned or not:
    // the box of that circle (an ellipse, scaled unevenly) cuts the corners'.
    const SDL_FPoint c = ToScreen(world, 0, 0);
    const SDL_FPoint a = ToScreen(world, st.round * dw / st.width, 0);
    const SDL_FPoint b = ToScreen(world, 0, st.round * dh / st.height);
    const float hx = std::hypot(a.x - c.x, b.x - c.x), hy = std::hypot(a.y - c.y, b.y - c.y);
    minX = std::max(minX, c.x - hx);
    maxX = std::min(maxX, c.x + hx);
    minY = std::max(minY, c.y - hy);
    maxY = std::min(maxY, c.y + hy);
  }
  const SDL_FPoint snap = SnapOf(world, dw, dh, size, st);
  // The pixels whose centres fall inside (outside, filtering reads only
  // transparent texels), by a margin for rounding.
  constexpr float kSlack = 0.01f;
  const int x0 = static_cast<int>(std::ceil(minX + snap.x - 0.5f - kSlack));
  const int y0 = static_cast<int>(std::ceil(minY + snap.y - 0.5f - kSlack));
  const int x1 = static_cast<int>(std::floor(maxX + snap.x - 0.5f + kSlack)) + 1;
  const int y1 = static_cast<int>(std::floor(maxY + snap.y - 0.5f + kSlack)) + 1;
  return {x0, y0, x1 - x0, y1 - y0};
}

Renderer::Solid Renderer::SolidRects(const DrawItem& item, const Affine& world, float dw, float dh,
                                     const SpriteTexture& st) {
  Solid out{};
  const Image& img = *item.image;
  if (img.color.a * item.alpha < 254.5f / 255.0f || img.fillAmount < 1.0f || st.width <= 0 || st.height <= 0)
    return out;
  const SDL_Rect clip = item.clip ? ClipFor(item.clip).rect : ViewportRect();
  if (!AxisAligned(world)) {
    if (st.solidRound > 0) out = TurnedSolidRects(world, dw, dh, st);
    for (SDL_Rect& r : out) r = Intersect(r, clip);
    return out;
  }
  // Where the quad lands, snapped to whole pixels as drawing snaps it.
  const SDL_FPoint snap = SnapOf(world, dw, dh, img.size, st);
  const float dx = snap.x, dy = snap.y;
  for (size_t k = 0; k < st.solid.size(); ++k) {
    const SDL_FRect& f = st.solid[k];
    if (f.w <= 0 || f.h <= 0) continue;
    // Half a texel in from the edge, filtering reads only solid texels.
    float u0 = f.x + 0.5f / st.width, u1 = f.x + f.w - 0.5f / st.width;
    float v0 = f.y + 0.5f / st.height, v1 = f.y + f.h - 0.5f / st.height;
    if (img.size.x < 0) std::tie(u0, u1) = std::pair(1 - u1, 1 - u0);
    if (img.size.y < 0) std::tie(v0, v1) = std::pair(1 - v1, 1 - v0);
    const SDL_FPoint a = ToScreen(world, -dw * 0.5f + u0 * dw, dh * 0.5f - v0 * dh);
    const SDL_FPoint b = ToScreen(world, -dw * 0.5f + u1 * dw, dh * 0.5f - v1 * dh);
    // Pixels whose centres fall inside, by a margin for rounding.
    constexpr float kMargin = 0.01f;
    const int x0 = static_cast<int>(std::ceil(std::min(a.x, b.x) + dx - 0.5f + kMargin));
    const int y0 = static_cast<int>(std::ceil(std::min(a.y, b.y) + dy - 0.5f + kMargin));
    const int x1 = static_cast<int>(std::floor(std::max(a.x, b.x) + dx - 0.5f - kMargin)) + 1;
    const int y1 = static_cast<int>(std::floor(std::max(a.y, b.y) + dy - 0.5f - kMargin)) + 1;
    out[k] = Intersect({x0, y0, x1 - x0, y1 - y0}, clip);
  }
  return out;
}

Renderer::Solid Renderer::TurnedSolidRects(const Affine& world, float dw, float dh,
                                           const SpriteTexture& st) const {
  Solid out{};
  // The opaque circle, turned, is an ellipse when scaled unevenly: the
  // circle inside it has its shortest half-axis (the smaller singular value
  // of the map from the picture to the window).
  const SDL_FPoint c = ToScreen(world, 0, 0);
  const SDL_FPoint a = ToScreen(world, st.solidRound * dw / st.width, 0);
  const SDL_FPoint b = ToScreen(world, 0, st.solidRound * dh / st.height);
  const double ux = a.x - c.x, uy = a.y - c.y, vx = b.x - c.x, vy = b.y - c.y;
  const double sum = ux * ux + uy * uy + vx * vx + vy * vy, det = std::fabs(ux * vy - uy * vx);
  // Less a hair for rounding: the pixels whose centres fall inside are covered whole.
  const double r =
      std::sqrt(std::max(0.0, (sum - std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2)) - 0.01;
  if (r < 2) return out;
  // Bands of rows, each as wide as the circle is at the band's edge farthest
  // from the middle: a staircase inside the circle.
  const int n = static_cast<int>(out.size());
  const double reach = r * 0.92;  // the caps beyond are not worth a band
  for (int k = 0; k < n; ++k) {
    const double top = -reach + 2 * reach * k / n, bottom = -reach + 2 * reach * (k + 1) / n;
    const double far = std::max(std::fabs(top), std::fabs(bottom));
    const double half = std::sqrt(r * r - far * far);
    // The pixels whose centres lie in the band and within `half` of the middle.
    const int y0 = static_cast<int>(std::ceil(c.y + top - 0.5));
    const int y1 = static_cast<int>(std::floor(c.y + bottom - 0.5)) + 1;
    const int x0 = static_cast<int>(std::ceil(c.x - half - 0.5));
    const int x1 = static_cast<int>(std::floor(c.x + half - 0.5)) + 1;
    if (y1 > y0 && x1 > x0) out[size_t(k)] = {x0, y0, x1 - x0, y1 - y0};
  }
  return out;
}

SDL_Rect Renderer::ItemRect(const DrawItem& item, double* area, Solid* solid, SDL_Rect* margin) {
  *area = 0;
  if (solid) *solid = {};
  SDL_Rect cover{};
  if (!margin) margin = &cover;
  *margin = {};
  // The same early outs as drawing, in the same order, and the same picture
  // and text look-ups: atlas pages fill in draw order either way.
  if (item.clip && ClipFor(item.clip).empty) return {};
  Affine world = item.node->WorldMatrix();
  float w = 0, h = 0, x0 = 0, y0 = std::numeric_limits<float>::quiet_NaN();  // NaN: centred
  if (item.image) {
    const Image& img = *item.image;
    if (item.clip == item.node)
      if (auto* m = item.node->GetComponent<Mask>(); m && m->enabled && !m->showMaskGraphic) return {};
    if (img.color.a * item.alpha <= 0.001f || img.fillAmount <= 0.0f) return {};
    w = std::fabs(img.size.x);
    h = std::fabs(img.size.y);
    if (w == 0 || h == 0) return {};
    x0 = -w * 0.5f;
    if (Sprite* sprite = img.sprite.get()) {
      // The box of the whole size holds the aspect-fitted picture.
      float dw = w, dh = h;
      if (img.preserveAspect && sprite->width > 0 && sprite->height > 0) {
        float aspect = float(sprite->width) / float(sprite->height);
        if (dw / dh > aspect)
          dw = dh * aspect;
        else
          dh = dw / aspect;
      }
      float s = viewport_.Scale();
      int pw = static_cast<int>(std::ceil(dw * world.ScaleX() * s));
      int ph = static_cast<int>(std::ceil(dh * world.ScaleY() * s));
      const int restW = static_cast<int>(std::ceil(dw * s)), restH = static_cast<int>(std::ceil(dh * s));
      if (pw <= 0 || ph <= 0) return {};
      const SpriteTexture st = sprite->RegionFor(renderer_, pw, ph, !capturing_, restW, restH);
      if (!st.texture) return {};
      // SDL's software triangles cover and sample by rules of their own: there
      // nothing is left out.
      if (solid && !software_) *solid = SolidRects(item, world, dw, dh, st);
      // Only what is drawn counts: the filled span of a linear fill.
      const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
      if (fill < 1.0f && img.fillMethod != FillMethod::Radial360) {
        PictureSpan span = FilledSpan(img, fill);
        if (img.size.x < 0) span = {1 - span.u1, span.v0, 1 - span.u0, span.v1};
        if (img.size.y < 0) span = {span.u0, 1 - span.v1, span.u1, 1 - span.v0};
        x0 = -dw * 0.5f + span.u0 * dw;
        w = (span.u1 - span.u0) * dw;
        y0 = dh * 0.5f - span.v1 * dh;
        h = (span.v1 - span.v0) * dh;
      }
      if (margin && (st.hasMargin() || st.round > 0) && !software_)
        *margin = CoverRect(world, dw, dh, img.size, st);
    }
  } else if (item.text) {
    const Text& t = *item.text;
    if (t.color.a * item.alpha <= 0.001f || !texts_) return {};
    float s = viewport_.Scale();
    TextCache::Rendered r = texts_->Get(t, s, GlyphsFit(t, t.color.a * item.alpha, world));
    if (!r.texture) return {};
    w = r.width / s;
    h = r.height / s;
    x0 = t.alignment == TextAlign::Left    ? -t.size.x * 0.5f
         : t.alignment == TextAlign::Right ? t.size.x * 0.5f - w
                                           : -w * 0.5f;
  } else {
    return {};
  }
  if (std::isnan(y0)) y0 = -h * 0.5f;
  SDL_FPoint p[4] = {ToScreen(world, x0, y0), ToScreen(world, x0 + w, y0), ToScreen(world, x0 + w, y0 + h),
                     ToScreen(world, x0, y0 + h)};
  auto [minX, minY, maxX, maxY] = Bounds(p);
  // The area drawn, for the frame's figures: the box without margin, clipped.
  SDL_Rect clip = item.clip ? ClipFor(item.clip).rect : ViewportRect();
  // A picture with a wide transparent margin is drawn clipped to what it
  // covers: the same quad, so every pixel drawn samples as before, and the
  // pixels left out would not have changed.
  if (margin->w > 0) {
    const double box = double(maxX - minX) * (maxY - minY);
    if (box >= kMarginClipArea && double(margin->w) * margin->h <= marginClipShare * box)
      clip = *margin = Intersect(*margin, clip);
    else
      *margin = {};
  }
  const float cx0 = std::max(minX, float(clip.x)), cy0 = std::max(minY, float(clip.y));
  const float cx1 = std::min(maxX, float(clip.x + clip.w)), cy1 = std::min(maxY, float(clip.y + clip.h));
  *area = cx1 > cx0 && cy1 > cy0 ? double(cx1 - cx0) * (cy1 - cy0) : 0;
  // A pixel of margin: pictures drawn texel for pixel snap by up to half a pixel.
  int ix0 = static_cast<int>(std::floor(minX)) - 1, iy0 = static_cast<int>(std::floor(minY)) - 1;
  SDL_Rect rect{ix0, iy0, static_cast<int>(std::ceil(maxX)) + 1 - ix0,
                static_cast<int>(std::ceil(maxY)) + 1 - iy0};
  return Intersect(rect, clip);
}

void Renderer::Render(Node& root) {
  if (!renderer_) return;
  Collect(root);
  RenderCollected();
}

void Renderer::MeasureItems(bool withSolids) {
  rects_.clear();
  areas_.clear();
  allItems_.clear();
  solids_.clear();
  margins_.clear();
  for (const DrawItem& item : items_) {
    allItems_.push_back(rects_.size());
    double area = 0;
    Solid solid{};
    SDL_Rect margin;
    rects_.push_back(ItemRect(item, &area, withSolids ? &solid : nullptr, &margin));
    areas_.push_back(area);
    solids_.push_back(solid);
    margins_.push_back(margin);
  }
}

void Renderer::RenderCollected(bool keep, bool force) {
  stats_ = {};
  if (record_) {
    record_->pieces.clear();
    record_->layerCopies.clear();
    record_->layered = false;
  }
  MeasureItems(true);
  const SDL_Rect whole = ViewportRect();
  NoteChanges();
  bool layered = layer_ && LayerCache::Split(
                               items_, [this](size_t i) { return rects_[i]; },
                               [this](size_t i) { return restless_[i] != 0; }, layerItems_, restItems_);
  const int w = viewport_.windowWidth, h = viewport_.windowHeight;
  if (layered) {
    const uint64_t signature = LayerSignature();
    if (layer_->Stale(signature, w, h)) {
      if (layer_->BeginRedraw(w, h)) {
        stats_.layerRedrawn = true;
        // GL draws into a texture with y the other way up from the window;
        // drawn upside down, the layer rasterises exactly as the window
        // would (edges on pixel centres round the same way) and is copied
        // back flipped.
        if (layer_->flipped()) flipHeight_ = float(h);
        DrawLayerList(whole, signature);
        flipHeight_ = 0;
        layer_->EndRedraw(signature);
      } else {
        layered = false;
      }
    }
  }
  // A frame in which little changed since the last one is drawn into the
  // kept frame: over it, only the changed areas, when it holds the last
  // frame; else whole, so that the next one can be.
  bool intoKept = false, areasOnly = false, onWindow = false;
  stats_.damaged = double(w) * h;
  if (keep && kept_) {
    nowItems_.clear();
    for (size_t i = 0; i < items_.size(); ++i)
      nowItems_.push_back({items_[i].image ? static_cast<const void*>(items_[i].image) : items_[i].text,
                           looks_[i], rects_[i]});
    onWindow = windowKeeps_ && partialOnWindow;
    const bool small =
        partialFrames &&
        KeptFrame::Damage(keptItems_, nowItems_, whole,
                          onWindow ? KeptFrame::kMaxShareOnWindow : KeptFrame::kMaxShare, damage_);
    keptItems_.swap(nowItems_);
    if (small && onWindow) {
      areasOnly = !force && windowHolds_ && heldWidth_ == w && heldHeight_ == h;
    } else if (small) {
      areasOnly = !force && kept_->Holds(w, h);
      intoKept = kept_->Begin(w, h);
      areasOnly = areasOnly && intoKept;
    } else {
      kept_->Invalidate();
    }
  }
  // Whether the window's buffer holds this frame once it is drawn.
  windowHolds_ = keep && windowKeeps_;
  heldWidth_ = w;
  heldHeight_ = h;
  if (intoKept && kept_->flipped()) flipHeight_ = float(h);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (record_) {
    recordInto_ = &record_->pieces;
    record_->layered = layered;
    record_->layer = layered ? LayerSignature() : 0;
  }
  if (areasOnly) {
    stats_.damaged = 0;
    stats_.partial = true;
    stats_.layered = layered;
    for (const SDL_Rect& area : damage_) {
      stats_.damaged += double(area.w) * area.h;
      areaItems_.clear();
      for (size_t i : layered ? restItems_ : allItems_)
        if (SDL_HasIntersection(&rects_[i], &area)) areaItems_.push_back(i);
      // What opaque pictures drawn in the area cover whole is not copied there.
      holes_.clear();
      for (size_t i : areaItems_)
        for (const SDL_Rect& r : solids_[i])
          if (const SDL_Rect in = Intersect(r, area); in.w > 0 && in.h > 0) holes_.push_back(in);
      stats_.pixels += Underlay(area, holes_, layered, !intoKept);
      damageClip_ = area;
      DrawList(areaItems_, whole);
      damageClip_ = {};
    }
  } else if (layered && intoKept) {
    stats_.pixels += Underlay({0, 0, w, h}, {}, true, false);
    stats_.layered = true;
    DrawList(restItems_, whole);
  } else if (layered) {
    // What opaque pictures drawn over the layer cover whole is not copied.
    holes_.clear();
    for (size_t i : restItems_)
      for (const SDL_Rect& r : solids_[i])
        if (r.w > 0 && r.h > 0) holes_.push_back(r);
    stats_.pixels += layer_->DrawOnto(holes_, record_ ? &record_->layerCopies : nullptr);
    stats_.layered = true;
    DrawList(restItems_, whole);
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    DrawList(allItems_, whole);
  }
  flipHeight_ = 0;
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (record_) {
    recordInto_ = nullptr;
    record_->pixels = stats_.pixels;
  }
  if (intoKept) {
    kept_->End();
    kept_->Show();
  }
  if (texts_) texts_->EndFrame();
  if (atlas_) atlas_->EndFrame();
  if (layer_) layer_->EndFrame();
  Sprite::EndFrame();
}

bool Renderer::KeepWindowFrames() {
  // SDL's software renderer draws into the window's surface, which stays.
  if (software_) return true;
#ifdef __EMSCRIPTEN__
  // A WebGL canvas clears its buffer after each shown frame unless asked to
  // keep it, which costs every frame a copy: the kept copy serves instead.
  Log::Info("presents may not keep the window's buffer: small changes are drawn over a kept copy");
  return false;
#else
  // Only asked of EGL when the process has it loaded and a context current.
  void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (!egl) return false;
  using GetCurrent = void* (*)();
  using GetSurface = void* (*)(int);
  using Query = unsigned (*)(void*, void*, int, int*);
  using Attrib = unsigned (*)(void*, void*, int, int);
  auto context = reinterpret_cast<GetCurrent>(dlsym(egl, "eglGetCurrentContext"));
  auto display = reinterpret_cast<GetCurrent>(dlsym(egl, "eglGetCurrentDisplay"));
  auto surface = reinterpret_cast<GetSurface>(dlsym(egl, "eglGetCurrentSurface"));
  auto query = reinterpret_cast<Query>(dlsym(egl, "eglQuerySurface"));
  auto attrib = reinterpret_cast<Attrib>(dlsym(egl, "eglSurfaceAttrib"));
  bool keeps = false;
  if (context && display && surface && query && attrib && context()) {
    constexpr int kDraw = 0x3059, kRenderBuffer = 0x3086, kSingle = 0x3085, kSwapBehaviour = 0x3093,
                  kPreserved = 0x3094;
    void* d = display();
    void* s = surface(kDraw);
    int value = 0;
    // An offscreen window is a pbuffer, which a swap leaves alone; a single buffer is never swapped away.
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((driver && std::string_view(driver) == "offscreen") ||
        (query(d, s, kRenderBuffer, &value) && value == kSingle)) {
      keeps = true;
    } else if (attrib(d, s, kSwapBehaviour, kPreserved)) {
      keeps = query(d, s, kSwapBehaviour, &value) && value == kPreserved;
    }
  }
  dlclose(egl);
  Log::Info(keeps ? "presents keep the window's buffer: small changes are drawn onto it"
                  : "presents may not keep the window's buffer: small changes are drawn over a kept copy");
  return keeps;
#endif
}

double Renderer::Underlay(const SDL_Rect& area, const std::vector<SDL_Rect>& holes, bool layered,
                          bool ontoWindow) {
  uncovered_.assign(1, area);
  if (!holes.empty()) LayerCache::Uncovered(area, holes, uncovered_);
  double painted = 0;
  for (const SDL_Rect& r : uncovered_) painted += double(r.w) * r.h;
  if (layered) {
    if (record_)
      record_->layerCopies.insert(record_->layerCopies.end(), uncovered_.begin(), uncovered_.end());
    layer_->CopyAreas(uncovered_, ontoWindow);
    return painted;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_BlendMode blend;
  SDL_GetRenderDrawBlendMode(renderer_, &blend);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  for (const SDL_Rect& r : uncovered_) {
    const SDL_Rect at = flipHeight_ > 0 ? SDL_Rect{r.x, int(flipHeight_) - r.y - r.h, r.w, r.h} : r;
    SDL_RenderFillRect(renderer_, &at);
  }
  SDL_SetRenderDrawBlendMode(renderer_, blend);
  return painted;
}

uint64_t Renderer::LayerSignature() {
  // By looks, not by node: a layer drawn ahead from a copy of a view serves the view.
  DrawSignature signature;
  signature.Add(viewport_);
  for (size_t i : layerItems_) {
    signature.AddLook(items_[i], viewport_.Scale());
    if (items_[i].clip) {
      const SDL_Rect& c = ClipFor(items_[i].clip).rect;
      signature.AddArea(c.x, c.y, c.w, c.h);
    }
  }
  return signature.value();
}

void Renderer::DrawLayerList(const SDL_Rect& whole, uint64_t signature) {
  if (!record_) return DrawList(layerItems_, whole);
  std::vector<DrawnPiece> pieces;
  recordInto_ = &pieces;
  DrawList(layerItems_, whole);
  recordInto_ = nullptr;
  record_->layers[signature] = std::move(pieces);
}

void Renderer::DrawList(const std::vector<size_t>& indices, const SDL_Rect& whole) {
  // Without a mask the clip is the window (or the area being redrawn).
  SetClip(whole);
  Node* currentClip = nullptr;
  bool clipEmpty = false;
  for (size_t index : indices) {
    const DrawItem& item = items_[index];
    const SDL_Rect& box = rects_[index];
    if (box.w <= 0 || box.h <= 0) continue;  // draws nothing
    if (item.clip != currentClip) {
      currentClip = item.clip;
      if (currentClip) {
        ClipEntry c = ClipFor(currentClip);
        clipEmpty = c.empty;
        if (!clipEmpty) SetClip(c.rect);
      } else {
        clipEmpty = false;
        SetClip(whole);
      }
    }
    if (clipEmpty) continue;
    ++stats_.draws;
    stats_.pixels += areas_[index];
    const SDL_Rect& margin = margins_[index];
    if (margin.w > 0) SetClip(margin);
    drawingIndex_ = index;
    if (item.image)
      DrawImage(item);
    else if (item.text)
      DrawText(item);
    if (margin.w > 0) SetClip(currentClip ? ClipFor(currentClip).rect : whole);
  }
}

void Renderer::Present() {
  if (!renderer_) return;
  SDL_RenderPresent(renderer_);
  if (glFlush_) {
    void* fence = glFenceSync_ ? glFenceSync_(kGlSyncGpuCommandsComplete, 0) : nullptr;
    glFlush_();
    if (fence)
      inFlight_.push_back(fence);
    else
      ++unfenced_;
    BoundFramesInFlight(kFramesInFlight);
  }
  presentedSignature_ = renderedSignature_;
  presentedOnce_ = true;
  ++presents_;
#ifdef __GLIBC__
  // A driver drawing on the CPU keeps textures in ordinary memory, and glibc
  // keeps what is freed: freed pages, layers and pictures would stay with
  // the process and the next ones come on top of them. Now and then the
  // free memory goes back.
  if (software_ || glFinish_)
    if (presents_ % kTrimPresents == 0) malloc_trim(0);
#endif
}

void Renderer::Draw(Node& root) {
  Render(root);
  Present();
}

bool Renderer::DrawIfChanged(Node& root, bool force) {
  if (!renderer_) return false;
  Collect(root);
  if (!force && presentedOnce_ && renderedSignature_ == presentedSignature_) return false;
  RenderCollected(true, force);
  Present();
  return true;
}

bool Renderer::ReadKeptFrame(FramePixels& out) {
  UpdateViewport();
  const int w = viewport_.windowWidth, h = viewport_.windowHeight;
  if (!renderer_) return false;
  const bool window = windowKeeps_ && windowHolds_ && heldWidth_ == w && heldHeight_ == h;
  if (!window && !(kept_ && kept_->Holds(w, h))) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(size_t(w) * h * 4, 0);
  if (window) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
  }
  SDL_SetRenderTarget(renderer_, kept_->texture());
  const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
  if (rc != 0) return false;
  if (kept_->flipped())
    for (int y = 0; y < h / 2; ++y)
      std::swap_ranges(out.rgba.begin() + ptrdiff_t(y) * w * 4, out.rgba.begin() + ptrdiff_t(y + 1) * w * 4,
                       out.rgba.begin() + ptrdiff_t(h - 1 - y) * w * 4);
  return true;
}

bool Renderer::Prepare(Sprite& sprite, Vec2 size, bool preserveAspect) {
  if (!renderer_ || size.x <= 0 || size.y <= 0) return false;
  UpdateViewport();
  if (preserveAspect && sprite.width > 0 && sprite.height > 0) {
    float aspect = float(sprite.width) / float(sprite.height);
    if (size.x / size.y > aspect)
      size.x = size.y * aspect;
    else
      size.y = size.x / aspect;
  }
  const float s = viewport_.Scale();
#ifdef __GLIBC__
  const long rasters = sprite.rasterCount();
#endif
  const bool made = sprite
                        .RegionFor(renderer_, static_cast<int>(std::ceil(size.x * s)),
                                   static_cast<int>(std::ceil(size.y * s)))
                        .texture != nullptr;
#ifdef __GLIBC__
  // Made ahead, a large raster leaves its decoding's memory free: given back
  // now, the next one does not come on top of it.
  if (sprite.rasterCount() != rasters && size.x * s * size.y * s > kTrimPixels) malloc_trim(0);
#endif
  return made;
}

bool Renderer::Prepare(const Text& text) {
  if (!renderer_ || !texts_) return false;
  UpdateViewport();
  // A number may be drawn either way (scaled or faded it is drawn whole): both are readied.
  const float s = viewport_.Scale();
  if (GlyphRuns::IsNumber(text.text)) texts_->Get(text, s, true);
  return texts_->Get(text, s).texture != nullptr;
}

void Renderer::PrepareStillLayer() {
  if (!renderer_ || !layer_) return;
  UpdateViewport();
  layer_->Rehearse(viewport_.windowWidth, viewport_.windowHeight);
  // The rehearsal drew over the window, and a page shows its canvas as it was
  // last drawn, presented or not: the next frame covers all of it again,
  // changed or not.
  windowHolds_ = false;
  presentedOnce_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Drawn now, so the first frame does not wait for the rehearsal.
  Finish();
}

bool Renderer::PrepareStillLayer(Node& view) {
  if (!renderer_ || !layer_) return false;
  UpdateViewport();
  // A pass of its own: the frame figures, the signatures of what was shown
  // and the history of changes are the frames' and stay as they are.
  const FrameStats shown = stats_;
  items_.clear();
  clips_.clear();
  CollectDrawOrder(view, items_);
  MeasureItems(false);
  // As on a screen just opened, nothing has changed lately.
  bool ready = LayerCache::Split(
      items_, [this](size_t i) { return rects_[i]; }, [](size_t) { return false; }, layerItems_, restItems_);
  if (ready) {
    const uint64_t signature = LayerSignature();
    const int w = viewport_.windowWidth, h = viewport_.windowHeight;
    if (!layer_->Holds(signature, w, h)) {
      ready = layer_->BeginRedraw(w, h, true);
      if (ready) {
        if (layer_->flipped()) flipHeight_ = float(h);
        DrawLayerList(ViewportRect(), signature);
        flipHeight_ = 0;
        layer_->EndRedraw(signature);
        SDL_RenderSetClipRect(renderer_, nullptr);
        // Drawn now, so the opening frame only copies it.
        Finish();
      }
    }
  }
  items_.clear();
  clips_.clear();
  rects_.clear();
  areas_.clear();
  layerItems_.clear();
  restItems_.clear();
  stats_ = shown;
  return ready;
}

void Renderer::Finish() {
  if (!renderer_) return;
  SDL_RenderFlush(renderer_);
  if (glFinish_) glFinish_();
  for (void* fence : inFlight_) glDeleteSync_(fence);
  inFlight_.clear();
  unfenced_ = 0;
}

void Renderer::BoundFramesInFlight(int frames) {
  if (framesInFlight() <= frames) return;
  if (unfenced_ > 0) {  // no fences to wait on one by one
    Finish();
    return;
  }
  const size_t done = inFlight_.size() - size_t(frames);
  for (size_t i = 0; i < done; ++i) {
    glClientWaitSync_(inFlight_[i], kGlSyncFlushCommandsBit, kGlTimeoutIgnored);
    glDeleteSync_(inFlight_[i]);
  }
  inFlight_.erase(inFlight_.begin(), inFlight_.begin() + ptrdiff_t(done));
}

void Renderer::Quad(const Affine& world, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                    float v1, SDL_Color color) {
  vertices_.clear();
  vertices_.push_back({ToScreen(world, x0, y1), color, {u0, v0}});
  vertices_.push_back({ToScreen(world, x1, y1), color, {u1, v0}});
  vertices_.push_back({ToScreen(world, x1, y0), color, {u1, v1}});
  vertices_.push_back({ToScreen(world, x0, y0), color, {u0, v1}});
}

void Renderer::Pie(const Affine& world, float w, float h, float u0, float v0, float u1, float v1,
                   float amount, bool anticlockwise, SDL_Color color) {
  const float hw = w * 0.5f, hh = h * 0.5f;
  constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
  auto vertexAt = [&](float lx, float ly) {
    float u = u0 + (lx + hw) / w * (u1 - u0);
    float v = v0 + (hh - ly) / h * (v1 - v0);
    return SDL_Vertex{ToScreen(world, lx, ly), color, {u, v}};
  };
  // The point where the ray at angle phi (from 12 o'clock) leaves the rectangle.
  auto edgeAt = [&](float phi) {
    float dx = std::sin(phi) * (anticlockwise ? -1.0f : 1.0f), dy = std::cos(phi);
    float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return vertexAt(dx * t, dy * t);
  };
  float end = std::clamp(amount, 0.0f, 1.0f) * kTwoPi;
  float corner = std::atan2(hw, hh);
  float corners[4] = {corner, std::numbers::pi_v<float> - corner, std::numbers::pi_v<float> + corner,
                      kTwoPi - corner};
  vertices_.clear();
  indices_.clear();
  vertices_.push_back(vertexAt(0, 0));
  vertices_.push_back(edgeAt(0));
  // Between two corners the edge is straight, so one triangle per stretch is exact.
  for (float c : corners) {
    if (c >= end) break;
    vertices_.push_back(edgeAt(c));
  }
  vertices_.push_back(edgeAt(end));
  for (int i = 1; i + 1 < static_cast<int>(vertices_.size()); ++i) {
    indices_.push_back(0);
    indices_.push_back(i);
    indices_.push_back(i + 1);
  }
}

bool Renderer::Capture(Node& root, FramePixels& out) {
  if (!renderer_) return false;
  // A frame kept for later shows every picture at its own size.
  capturing_ = true;
  Render(root);
  capturing_ = false;
  out.width = viewport_.windowWidth;
  out.height = viewport_.windowHeight;
  out.rgba.assign(size_t(out.width) * out.height * 4, 0);
  int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4);
  Present();
  if (rc != 0) {
    Log::Error(std::string("cannot read the frame back: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool Renderer::SaveScreenshot(Node& root, const std::string& path) {
  FramePixels px;
  if (!Capture(root, px)) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(px.rgba.data(), px.width, px.height, 32,
                                                            px.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error(std::string("cannot save screenshot ") + path + ": " + SDL_GetError());
    return false;
  }
  int rc = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    Log::Error("cannot save screenshot " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  App* app = App::Current();
  if (!app || app->renderer() != this) {
    Log::Error("cannot save screenshot " + path + ": no scene to draw");
    return false;
  }
  return SaveScreenshot(*app->root(), path);
}

}  // namespace engine
