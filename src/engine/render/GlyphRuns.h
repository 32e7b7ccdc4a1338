#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "engine/render/Atlas.h"
#include "engine/render/FontLibrary.h"

typedef struct hb_font_t hb_font_t;
typedef struct hb_buffer_t hb_buffer_t;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace engine {

// One rectangle of a glyph raster, placed in a text's box (pixels, top left).
struct GlyphPiece {
  AtlasRegion region;
  SDL_Rect dst{0, 0, 0, 0};
  int srcX = 0;  // first column of the raster
};

// Where a piece lies on its page, once Atlas::Use has brought its region up to date.
SDL_FRect PieceUv(const GlyphPiece& piece);

// A number laid out from glyph rasters: drawn in order, the pieces give the
// same pixels as the whole string rendered at once.
struct GlyphRun {
  int width = 0;
  int height = 0;
  std::vector<GlyphPiece> pieces;
};

struct GlyphStyle {
  FontFace face = FontFace::Latin;
  bool bold = false;
  int pixelSize = 0;
  int outline = 0;
  uint32_t color = 0;         // RGB of the fill
  uint32_t outlineColor = 0;  // RGBA of the outline
  auto operator<=>(const GlyphStyle&) const = default;
};

// Numbers that change every frame (a score counting up) would otherwise be
// rendered whole and uploaded each frame, which stalls the renderer on the
// page it draws from. Their glyphs are rendered once onto the atlas instead
// and placed where the font's shaping puts them. Where outlines of
// neighbouring glyphs overlap, a raster of the overlap itself is cached
// too, because the whole-string renderer merges coverage there in a way
// blending cannot reproduce.
class GlyphRuns {
 public:
  GlyphRuns(Atlas* atlas, FontLibrary& fonts);
  ~GlyphRuns();
  GlyphRuns(const GlyphRuns&) = delete;
  GlyphRuns& operator=(const GlyphRuns&) = delete;

  // Whether `text` holds only characters numbers are written with.
  static bool IsNumber(std::string_view text);
  // Lays out `text`; false (and `out` unusable) when it cannot be drawn
  // exactly that way, and the caller renders it whole.
  bool Layout(std::string_view text, const GlyphStyle& style, uint64_t frame, GlyphRun& out);
  // Marks the rasters of a run used; false when one of their pages is gone.
  bool Use(GlyphRun& run);
  // Frees rasters unused since `frame - maxAge`.
  void Evict(uint64_t frame, uint64_t maxAge);

 private:
  enum class Kind : uint8_t { Base, Fill, Join };
  struct RasterKey {
    GlyphStyle style;
    Kind kind = Kind::Base;
    char first = 0;
    char second = 0;  // joins: the right-hand glyph
    int offset = 0;   // joins: its pen position from the left-hand one
    auto operator<=>(const RasterKey&) const = default;
  };
  struct Raster {
    SDL_Surface* surface = nullptr;
    AtlasRegion region;
    int inkLeft = 0, inkRight = 0;  // columns holding coverage, [left, right)
    uint64_t lastUse = 0;
  };
  struct Shaper {
    FontFace face;
    int pixelSize;
    FT_Face ftFace;
    hb_font_t* font;
  };

  Atlas* atlas_;
  FontLibrary& fonts_;
  FT_Library library_ = nullptr;
  hb_buffer_t* buffer_ = nullptr;
  std::vector<Shaper> shapers_;
  std::map<RasterKey, Raster> rasters_;
  std::vector<int> pens_;  // reused per layout

  hb_font_t* ShaperFor(FontFace face, int pixelSize);
  // The raster of a key, made (and put on the atlas) on first use.
  Raster* Get(const RasterKey& key, uint64_t frame);
  SDL_Surface* Make(const RasterKey& key, uint64_t frame);
  bool Upload(Raster& r);
  static void Free(Raster& r);
};

}  // namespace engine
