#include "engine/render/LayerCache.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace engine {

LayerCache::~LayerCache() {
  for (Target* t : {&live_, &ahead_})
    if (t->texture) SDL_DestroyTexture(t->texture);
}

bool LayerCache::Split(const std::vector<DrawItem>& items, const RectOf& rectOf, const IsRestless& restless,
                       std::vector<size_t>& layer, std::vector<size_t>& rest) {
  layer.clear();
  rest.clear();
  const size_t n = items.size();
  std::vector<SDL_Rect> rects(n);
  std::vector<char> drawn(n, 0), inLayer(n, 0), pulled(n, 0);
  for (size_t i = 0; i < n; ++i) {
    rects[i] = rectOf(i);
    drawn[i] = rects[i].w > 0 && rects[i].h > 0;
  }
  // The layer stands under everything else, so whatever is drawn before one
  // of its items and overlaps it joins the layer too (the clock over the
  // well's corner), in its own order, and pulls in what it overlaps in turn.
  // A still picture that would pull in something that keeps changing (the
  // time bar under that clock) stays out: the layer would be drawn again
  // every time it changes.
  std::vector<size_t> group, stack;
  for (size_t c = 0; c < n; ++c) {
    if (!drawn[c] || inLayer[c] || !items[c].image || !items[c].image->cached || restless(c)) continue;
    group.assign(1, c);
    stack.assign(1, c);
    pulled[c] = 1;
    bool still = true;
    while (still && !stack.empty()) {
      const size_t x = stack.back();
      stack.pop_back();
      for (size_t k = 0; k < x && still; ++k) {
        if (!drawn[k] || inLayer[k] || pulled[k] || !SDL_HasIntersection(&rects[x], &rects[k])) continue;
        if (restless(k)) still = false;
        pulled[k] = 1;
        group.push_back(k);
        stack.push_back(k);
      }
    }
    for (size_t k : group) {
      pulled[k] = 0;
      if (still) inLayer[k] = 1;
    }
  }
  for (size_t i = 0; i < n; ++i) (inLayer[i] ? layer : rest).push_back(i);
  return !layer.empty();
}

bool LayerCache::Holds(uint64_t signature, int width, int height) const {
  return live_.Matches(signature, width, height) || ahead_.Matches(signature, width, height);
}

bool LayerCache::Stale(uint64_t signature, int width, int height) {
  if (live_.Matches(signature, width, height)) return false;
  if (!ahead_.Matches(signature, width, height)) return true;
  // The screen it was drawn for has come; what was shown before stays at hand.
  std::swap(live_, ahead_);
  live_.former = false;
  ahead_.former = true;
  ahead_.idleFrames = 0;
  return false;
}

void LayerCache::EndFrame() {
  if (!ahead_.texture || !ahead_.former || ++ahead_.idleFrames <= kFormerFrames) return;
  SDL_DestroyTexture(ahead_.texture);
  ahead_ = {};
}

bool LayerCache::BeginRedraw(int width, int height, bool ahead) {
  if (unsupported_) return false;
  Target& t = ahead ? ahead_ : live_;
  if (!t.texture || width != t.width || height != t.height) {
    if (t.texture) SDL_DestroyTexture(t.texture);
    t = {};
    if (SDL_RenderTargetSupported(renderer_))
      t.texture =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t.texture) {
      Log::Warning(std::string("no texture to cache still pictures in, drawing them every frame: ") +
                   SDL_GetError());
      unsupported_ = true;
      return false;
    }
    // Copied texel for pixel over the whole window.
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    t.width = width;
    t.height = height;
  }
  t.valid = false;
  t.former = false;
  if (SDL_SetRenderTarget(renderer_, t.texture) != 0) {
    Log::Warning(std::string("cannot draw into the still layer: ") + SDL_GetError());
    unsupported_ = true;
    return false;
  }
  drawing_ = &t;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  return true;
}

void LayerCache::EndRedraw(uint64_t signature) {
  SDL_SetRenderTarget(renderer_, nullptr);
  if (!drawing_) return;
  drawing_->signature = signature;
  drawing_->valid = true;
  ++(drawing_ == &ahead_ ? aheads_ : redraws_);
  drawing_ = nullptr;
}

void LayerCache::Rehearse(int width, int height) {
  if (!BeginRedraw(width, height)) return;
  // Pictures reach the layer from shared pages and from textures of their
  // own (made from decoded surfaces, of any size: a renderer may treat
  // sides that are powers of two apart), opaque or blended, sampled on whole
  // pixels or filtered.
  std::vector<SDL_Texture*> textures;
  textures.push_back(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4));
  for (int side : {4, 3})
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32)) {
      SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
      textures.push_back(SDL_CreateTextureFromSurface(renderer_, surface));
      SDL_FreeSurface(surface);
    }
  // A quad as the frame draws one, over whole tiles of the window as a
  // background is (a renderer may take other ways for large areas).
  const SDL_Color white{255, 255, 255, 255};
  const float w = float(std::min(width, 256)), h = float(std::min(height, 256));
  const SDL_Vertex quad[4] = {
      {{0, 0}, white, {0, 0}}, {{w, 0}, white, {1, 0}}, {{w, h}, white, {1, 1}}, {{0, h}, white, {0, 1}}};
  const int corners[6] = {0, 1, 2, 0, 2, 3};
  // Clipped or not, into the layer and onto the window.
  const SDL_Rect clip{0, 0, width, height};
  auto drawEveryWay = [&] {
    for (const SDL_Rect* c : {&clip, static_cast<const SDL_Rect*>(nullptr)}) {
      SDL_RenderSetClipRect(renderer_, c);
      SDL_RenderGeometry(renderer_, nullptr, quad, 4, corners, 6);  // a plain colour
      for (SDL_Texture* texture : textures) {
        if (!texture) continue;
        for (SDL_BlendMode blend : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND})
          for (SDL_ScaleMode scale : {SDL_ScaleModeNearest, SDL_ScaleModeLinear}) {
            SDL_SetTextureBlendMode(texture, blend);
            SDL_SetTextureScaleMode(texture, scale);
            SDL_RenderGeometry(renderer_, texture, quad, 4, corners, 6);
          }
      }
    }
  };
  drawEveryWay();
  EndRedraw(0);
  DrawOnto();
  drawEveryWay();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderFlush(renderer_);
  for (SDL_Texture* texture : textures)
    if (texture) SDL_DestroyTexture(texture);
  live_.valid = false;
  --redraws_;  // nothing of a frame was drawn
}

void LayerCache::Uncovered(const SDL_Rect& bounds, const std::vector<SDL_Rect>& holes,
                           std::vector<SDL_Rect>& done) {
  done.clear();
  // The bounds in bands between the holes' top and bottom edges; in each
  // band, the runs no hole covers, run on down while the next band has the
  // same.
  const int X0 = bounds.x, X1 = bounds.x + bounds.w, Y0 = bounds.y, Y1 = bounds.y + bounds.h;
  std::vector<int> ys{Y0, Y1};
  for (const SDL_Rect& r : holes) {
    ys.push_back(std::clamp(r.y, Y0, Y1));
    ys.push_back(std::clamp(r.y + r.h, Y0, Y1));
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // Holes by their top edge; those over the band at hand are `active`.
  std::vector<SDL_Rect> byTop(holes);
  std::sort(byTop.begin(), byTop.end(), [](const SDL_Rect& l, const SDL_Rect& r) { return l.y < r.y; });
  std::vector<SDL_Rect> active;
  size_t nextHole = 0;
  std::vector<std::pair<int, int>> covered;
  // Runs of the band above, left to right, that the next band may extend.
  std::vector<SDL_Rect> open, still;
  for (size_t b = 0; b + 1 < ys.size(); ++b) {
    const int y0 = ys[b], y1 = ys[b + 1];
    while (nextHole < byTop.size() && byTop[nextHole].y <= y0) active.push_back(byTop[nextHole++]);
    std::erase_if(active, [&](const SDL_Rect& r) { return r.y + r.h < y1; });
    covered.clear();
    for (const SDL_Rect& r : active) covered.emplace_back(std::max(r.x, X0), std::min(r.x + r.w, X1));
    std::sort(covered.begin(), covered.end());
    still.clear();
    size_t o = 0;
    auto run = [&](int x0, int x1) {
      if (x1 <= x0) return;
      while (o < open.size() && open[o].x < x0) done.push_back(open[o++]);
      if (o < open.size() && open[o].x == x0 && open[o].x + open[o].w == x1) {
        SDL_Rect grown = open[o++];
        grown.h = y1 - grown.y;
        still.push_back(grown);
      } else {
        still.push_back({x0, y0, x1 - x0, y1 - y0});
      }
    };
    int x = X0;
    for (auto [c0, c1] : covered) {
      run(x, c0);
      x = std::max(x, c1);
    }
    run(x, X1);
    while (o < open.size()) done.push_back(open[o++]);
    open.swap(still);
  }
  done.insert(done.end(), open.begin(), open.end());
}

double LayerCache::DrawOnto(const std::vector<SDL_Rect>& holes, std::vector<SDL_Rect>* copied) {
  if (!live_.texture) return 0;
  if (holes.empty()) {
    DrawOnto();
    if (copied) copied->push_back({0, 0, live_.width, live_.height});
    return double(live_.width) * live_.height;
  }
  // A GL renderer draws the runs in one geometry call.
  const int W = live_.width, H = live_.height;
  std::vector<SDL_Rect> done;
  Uncovered({0, 0, W, H}, holes, done);
  double area = 0;
  for (const SDL_Rect& r : done) area += double(r.w) * r.h;
  if (copied) copied->insert(copied->end(), done.begin(), done.end());
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!flipped_) {
    // Blits, texel for pixel: a software renderer's triangles sample another way.
    for (const SDL_Rect& r : done) SDL_RenderCopy(renderer_, live_.texture, &r, &r);
    return area;
  }
  CopyMirrored(done);
  return area;
}

void LayerCache::CopyMirrored(const std::vector<SDL_Rect>& rects) {
  const int W = live_.width, H = live_.height;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  const SDL_Color white{255, 255, 255, 255};
  for (const SDL_Rect& r : rects) {
    const int x0 = r.x, x1 = r.x + r.w, y0 = r.y, y1 = r.y + r.h;
    const float u0 = float(x0) / W, u1 = float(x1) / W;
    const float v0 = float(H - y0) / H, v1 = float(H - y1) / H;  // the texture stands upside down
    const int first = static_cast<int>(vertices.size());
    vertices.push_back({{float(x0), float(y0)}, white, {u0, v0}});
    vertices.push_back({{float(x1), float(y0)}, white, {u1, v0}});
    vertices.push_back({{float(x1), float(y1)}, white, {u1, v1}});
    vertices.push_back({{float(x0), float(y1)}, white, {u0, v1}});
    for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(first + k);
  }
  if (!indices.empty())
    SDL_RenderGeometry(renderer_, live_.texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

void LayerCache::CopyAreas(const std::vector<SDL_Rect>& areas, bool ontoWindow) {
  if (!live_.texture) return;
  if (ontoWindow && flipped_) {
    // In one geometry call, as the whole layer's runs are.
    SDL_RenderSetClipRect(renderer_, nullptr);
    return CopyMirrored(areas);
  }
  for (const SDL_Rect& area : areas) CopyArea(area, ontoWindow);
}

void LayerCache::CopyArea(const SDL_Rect& area, bool ontoWindow) {
  if (!live_.texture) return;
  const SDL_Rect at = flipped_ ? SDL_Rect{area.x, live_.height - area.y - area.h, area.w, area.h} : area;
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (ontoWindow && flipped_)
    SDL_RenderCopyEx(renderer_, live_.texture, &at, &area, 0, nullptr, SDL_FLIP_VERTICAL);
  else
    SDL_RenderCopy(renderer_, live_.texture, &at, &at);
}

void LayerCache::DrawOnto() {
  if (!live_.texture) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopyEx(renderer_, live_.texture, nullptr, nullptr, 0, nullptr,
                   flipped_ ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

}  // namespace engine
