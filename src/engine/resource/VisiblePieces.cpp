/*
 * Finds the boxes of a picture that hold visible pixels, so that transparent areas need not be
 * drawn. The picture is cut into horizontal bands, the columns with a non-zero alpha in each band
 * become runs, and each run becomes one box in fractions of the picture. An empty result means the
 * picture is to be drawn whole.
 */
#include "engine/resource/VisiblePieces.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int kBands = 8;
constexpr int kMaxRunsPerBand = 3;
// Smaller pictures are drawn whole: the boxes would cost more than they spare.
constexpr int kMinSide = 48;
// Boxes covering more than this share of the picture are dropped in favour of drawing it whole.
constexpr float kWorthIt = 0.85f;

struct Run {
  int from, to;  // columns [from, to)
};

}  // namespace

// A plain sum is enough because boxes from VisiblePieces never overlap: bands are disjoint, and so
// are the runs within one.
float Coverage(const std::vector<SDL_FRect>& pieces) {
  if (pieces.empty()) return 1;
  float area = 0;
  for (const SDL_FRect& p : pieces) area += p.w * p.h;
  return area;
}

std::vector<SDL_FRect> VisiblePieces(SDL_Surface* surface) {
  if (!surface || !surface->format->Amask || surface->w < kMinSide || surface->h < kMinSide) return {};
  // RGBA32 puts the bytes in R, G, B, A order on every platform, which is why alphaAt reads offset
  // 3.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return {};
  const int w = rgba->w, h = rgba->h;
  auto alphaAt = [&](int x, int y) {
    return static_cast<const Uint8*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
  };
  std::vector<SDL_FRect> pieces;
  std::vector<char> shows(static_cast<size_t>(w));
  std::vector<Run> runs;
  for (int b = 0; b < kBands; ++b) {
    // Multiplying before dividing makes the bands meet without gaps when the height is not a
    // multiple of 8: a height of 50 gives 0-6, 6-12, 12-18, 18-25 and so on up to 50.
    const int top = b * h / kBands, bottom = (b + 1) * h / kBands;
    // The band's pixels sample a texel beyond its rows and columns.
    std::fill(shows.begin(), shows.end(), 0);
    for (int y = std::max(0, top - 1); y < std::min(h, bottom + 1); ++y)
      for (int x = 0; x < w; ++x)
        if (alphaAt(x, y) != 0)
          for (int k = std::max(0, x - 1); k <= std::min(w - 1, x + 1); ++k)
            shows[static_cast<size_t>(k)] = 1;
    runs.clear();
    for (int x = 0; x < w;) {
      if (!shows[static_cast<size_t>(x)]) {
        ++x;
        continue;
      }
      int end = x;
      while (end < w && shows[static_cast<size_t>(end)]) ++end;
      runs.push_back({x, end});
      x = end;
    }
    // Few boxes a band: the narrowest gaps are closed first.
    while (runs.size() > kMaxRunsPerBand) {
      size_t narrowest = 0;
      for (size_t i = 1; i + 1 < runs.size(); ++i)
        if (runs[i + 1].from - runs[i].to < runs[narrowest + 1].from - runs[narrowest].to) narrowest = i;
      runs[narrowest].to = runs[narrowest + 1].to;
      runs.erase(runs.begin() + static_cast<long>(narrowest) + 1);
    }
    for (const Run& r : runs)
      pieces.push_back({float(r.from) / float(w), float(top) / float(h), float(r.to - r.from) / float(w),
                        float(bottom - top) / float(h)});
  }
  SDL_FreeSurface(rgba);
  // A fully transparent picture has no boxes, counts as 1 here and so also returns empty.
  if (Coverage(pieces) > kWorthIt) return {};
  return pieces;
}

}  // namespace engine
