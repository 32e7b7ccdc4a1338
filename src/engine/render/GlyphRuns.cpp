#include "engine/render/GlyphRuns.h"

#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::string_view kNumberChars = "0123456789+x:./-,";

SDL_Color ToSdl(uint32_t rgb, uint8_t a) { return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), a}; }

Uint32& Pixel(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}
Uint32 PixelOr0(SDL_Surface* s, int x, int y) {
  return x < 0 || y < 0 || x >= s->w || y >= s->h ? 0 : Pixel(s, x, y);
}

// Glyph rasters are read and written as ARGB words.
SDL_Surface* AsArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

SDL_Surface* RenderChar(TTF_Font* font, char ch, SDL_Color color) {
  const char s[2] = {ch, 0};
  return AsArgb(TTF_RenderUTF8_Blended(font, s, color));
}

// Columns of two glyph rasters laid over each other, `shift` pixels down and
// right: the whole-string renderer ORs the coverage bytes where glyphs meet.
SDL_Surface* OrColumns(SDL_Surface* a, SDL_Surface* b, int fromA, int fromB, int w, int h, int shift) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Uint32 pa = PixelOr0(a, fromA + x - shift, y - shift), pb = PixelOr0(b, fromB + x - shift, y - shift);
      Pixel(out, x, y) = ((pa | pb) & 0xFF000000u) | ((pa >> 24 ? pa : pb) & 0x00FFFFFFu);
    }
  return out;
}

void InkColumns(SDL_Surface* s, int& left, int& right) {
  left = s->w;
  right = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (Pixel(s, x, y) >> 24) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
      }
  if (right <= left) left = right = 0;
}

}  // namespace

GlyphRuns::GlyphRuns(Atlas* atlas, FontLibrary& fonts) : atlas_(atlas), fonts_(fonts) {
  if (FT_Init_FreeType(&library_) != 0) {
    Log::Warning("FreeType failed to start: numbers are rendered whole");
    library_ = nullptr;
  }
  buffer_ = hb_buffer_create();
}

GlyphRuns::~GlyphRuns() {
  for (auto& [k, r] : rasters_) Free(r);
  for (auto& s : shapers_) {
    hb_font_destroy(s.font);
    FT_Done_Face(s.ftFace);
  }
  hb_buffer_destroy(buffer_);
  if (library_) FT_Done_FreeType(library_);
}

void GlyphRuns::Free(Raster& r) {
  if (r.surface) SDL_FreeSurface(r.surface);
  r.surface = nullptr;
}

bool GlyphRuns::IsNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of(kNumberChars) == std::string_view::npos;
}

hb_font_t* GlyphRuns::ShaperFor(FontFace face, int pixelSize) {
  for (auto& s : shapers_)
    if (s.face == face && s.pixelSize == pixelSize) return s.font;
  if (!library_) return nullptr;
  int index = 0;
  const std::string& file = FontLibrary::FontFile(face, &index);
  if (file.empty()) return nullptr;
  FT_Face ft = nullptr;
  if (FT_New_Face(library_, file.c_str(), index, &ft) != 0) return nullptr;
  // Sized and hinted as SDL_ttf sizes its fonts, so advances and kerning
  // come out as they do when it lays out a whole string.
  if (FT_Set_Char_Size(ft, 0, pixelSize * 64, 0, 0) != 0) {
    FT_Done_Face(ft);
    return nullptr;
  }
  hb_font_t* font = hb_ft_font_create_referenced(ft);
  hb_ft_font_set_load_flags(font, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
  shapers_.push_back({face, pixelSize, ft, font});
  return font;
}

SDL_Surface* GlyphRuns::Make(const RasterKey& key, uint64_t frame) {
  const GlyphStyle& st = key.style;
  const int pad = st.outline;
  TTF_Font* fillFont = fonts_.Get(st.face, st.bold, st.pixelSize, 0, frame);
  TTF_Font* ringFont = pad ? fonts_.Get(st.face, st.bold, st.pixelSize, pad, frame) : nullptr;
  if (!fillFont || (pad && !ringFont)) return nullptr;
  const SDL_Color fillColor = ToSdl(st.color, 255);
  const SDL_Color ringColor = ToSdl(st.outlineColor >> 8, uint8_t(st.outlineColor));
  if (key.kind != Kind::Join && !pad) return RenderChar(fillFont, key.first, fillColor);

  SDL_Surface* out = nullptr;
  SDL_Surface* parts[4] = {};  // ring and fill of the first glyph, then of the second
  if (key.kind == Kind::Join) {
    // Columns two neighbours share, made the way the whole string makes them.
    Raster* left = Get({st, Kind::Base, key.first}, frame);
    Raster* right = Get({st, Kind::Base, key.second}, frame);
    if (!left || !right) return nullptr;
    const int from = key.offset + right->inkLeft;  // in the left raster's columns
    const int w = left->inkRight - from, h = std::min(left->surface->h, right->surface->h);
    if (w <= 0 || h <= 0) return nullptr;
    if (!pad) return OrColumns(left->surface, right->surface, from, right->inkLeft, w, h, 0);
    parts[0] = RenderChar(ringFont, key.first, ringColor);
    parts[1] = RenderChar(fillFont, key.first, fillColor);
    parts[2] = RenderChar(ringFont, key.second, ringColor);
    parts[3] = RenderChar(fillFont, key.second, fillColor);
    if (parts[0] && parts[1] && parts[2] && parts[3]) {
      out = OrColumns(parts[0], parts[2], from, right->inkLeft, w, h, 0);
      SDL_Surface* fills = OrColumns(parts[1], parts[3], from, right->inkLeft, w, h, pad);
      if (out && fills) {
        SDL_SetSurfaceBlendMode(fills, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(fills, nullptr, out, nullptr);
      }
      if (fills) SDL_FreeSurface(fills);
    }
  } else {
    // A whole string is its outline with the fill blended over it. Each
    // pixel of a glyph goes in one of two rasters: the outline where there is
    // no fill, the blend where there is, so it is drawn once, with the value
    // the whole string has there.
    SDL_Surface* ring = parts[0] = RenderChar(ringFont, key.first, ringColor);
    SDL_Surface* fill = parts[1] = RenderChar(fillFont, key.first, fillColor);
    if (ring && fill) {
      if (key.kind == Kind::Base) {
        out = SDL_DuplicateSurface(ring);
        for (int y = 0; out && y < out->h; ++y)
          for (int x = 0; x < out->w; ++x)
            if (PixelOr0(fill, x - pad, y - pad) >> 24) Pixel(out, x, y) = 0;
      } else if ((out = SDL_CreateRGBSurfaceWithFormat(0, fill->w, fill->h, 32, SDL_PIXELFORMAT_ARGB8888))) {
        SDL_Rect at{pad, pad, fill->w, fill->h};
        SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(fill, nullptr, ring, &at);
        for (int y = 0; y < fill->h; ++y)
          for (int x = 0; x < fill->w; ++x)
            Pixel(out, x, y) = Pixel(fill, x, y) >> 24 ? PixelOr0(ring, x + pad, y + pad) : 0;
      }
    }
  }
  for (SDL_Surface* p : parts)
    if (p) SDL_FreeSurface(p);
  return out;
}

bool GlyphRuns::Upload(Raster& r) {
  r.region = atlas_->Add(r.surface, false);
  return static_cast<bool>(r.region);
}

GlyphRuns::Raster* GlyphRuns::Get(const RasterKey& key, uint64_t frame) {
  auto it = rasters_.find(key);
  if (it == rasters_.end()) {
    SDL_Surface* s = Make(key, frame);
    if (!s) return nullptr;
    Raster r;
    r.surface = s;
    InkColumns(s, r.inkLeft, r.inkRight);
    it = rasters_.emplace(key, r).first;
  }
  Raster& r = it->second;
  r.lastUse = frame;
  // A raster whose page was freed goes on a fresh one.
  if (!atlas_->Has(r.region) && !Upload(r)) return nullptr;
  atlas_->Use(r.region);
  return &r;
}

namespace {

// Adds columns [srcX, srcX + w) of a raster at (dstX, dstY), clipped to the run's box.
void AddPiece(GlyphRun& run, const AtlasRegion& region, int srcX, int dstX, int dstY, int w, int h) {
  if (dstX < 0) {
    srcX -= dstX;
    w += dstX;
    dstX = 0;
  }
  w = std::min(w, run.width - dstX);
  h = std::min(h, run.height - dstY);
  if (w <= 0 || h <= 0) return;
  run.pieces.push_back({region, {dstX, dstY, w, h}, srcX});
}

}  // namespace

SDL_FRect PieceUv(const GlyphPiece& piece) {
  const AtlasRegion& region = piece.region;
  const SDL_FRect& uv = region.uv;
  const float fx = uv.w / float(region.rect.w), fy = uv.h / float(region.rect.h);
  return {uv.x + piece.srcX * fx, uv.y, piece.dst.w * fx, piece.dst.h * fy};
}

bool GlyphRuns::Layout(std::string_view text, const GlyphStyle& style, uint64_t frame, GlyphRun& out) {
  out = {};
  if (!atlas_ || !IsNumber(text)) return false;
  // SDL_ttf widens emboldened glyphs in ways shaping does not see.
  if (style.face == FontFace::Chinese && style.bold) return false;
  TTF_Font* fill = fonts_.Get(style.face, style.bold, style.pixelSize, 0, frame);
  TTF_Font* base =
      style.outline ? fonts_.Get(style.face, style.bold, style.pixelSize, style.outline, frame) : fill;
  hb_font_t* shaper = ShaperFor(style.face, style.pixelSize);
  if (!fill || !base || !shaper) return false;
  for (char ch : text)
    if (!TTF_GlyphIsProvided32(fill, static_cast<unsigned char>(ch))) return false;

  hb_buffer_clear_contents(buffer_);
  hb_buffer_add_utf8(buffer_, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buffer_);
  hb_shape(shaper, buffer_, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &n);
  if (n != text.size()) return false;  // a ligature: not one raster per character
  // Pens in 26.6 fixed point; a glyph lands on the whole pixel at or left of its pen.
  pens_.resize(n);
  int pen = 0;
  for (unsigned i = 0; i < n; ++i) {
    if (info[i].cluster != i || pos[i].y_offset != 0) return false;
    pens_[i] = (pen + pos[i].x_offset) >> 6;
    pen += pos[i].x_advance;
  }

  std::string s(text);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(base, s.c_str(), &w, &h) != 0 || w <= 0) return false;
  out.width = w;
  out.height = TTF_FontHeight(fill) + 2 * style.outline;

  // Each glyph's own columns, and wherever two neighbours share columns a
  // raster of those columns made from both.
  std::vector<Raster*> bases(n, nullptr);
  for (unsigned i = 0; i < n; ++i) {
    bases[i] = Get({style, Kind::Base, text[i]}, frame);
    if (!bases[i] || bases[i]->inkRight <= bases[i]->inkLeft) return false;
  }
  // Shared columns of glyph i and i + 1: [shared[i].first, shared[i].second).
  std::vector<std::pair<int, int>> shared(n, {0, 0});
  for (unsigned i = 0; i + 1 < n; ++i) {
    const int to = pens_[i] + bases[i]->inkRight;
    // Three glyphs on one column would need a raster of each triple.
    if (i + 2 < n && to > pens_[i + 2] + bases[i + 2]->inkLeft) return false;
    shared[i] = {pens_[i + 1] + bases[i + 1]->inkLeft, to};
  }
  auto ownColumns = [&](unsigned i, int from, int to) {
    if (i > 0) from = std::max(from, shared[i - 1].second);
    if (i + 1 < n && shared[i].first < shared[i].second) to = std::min(to, shared[i].first);
    return std::pair{from, to};
  };
  for (unsigned i = 0; i < n; ++i) {
    const Raster& r = *bases[i];
    const int x = pens_[i];
    auto [from, to] = ownColumns(i, x + r.inkLeft, x + r.inkRight);
    if (from < to) AddPiece(out, r.region, from - x, from, 0, to - from, r.surface->h);
    if (i + 1 < n && shared[i].first < shared[i].second) {
      Raster* join = Get({style, Kind::Join, text[i], text[i + 1], pens_[i + 1] - x}, frame);
      if (!join) return false;
      AddPiece(out, join->region, 0, shared[i].first, 0, join->surface->w, join->surface->h);
    }
  }
  // Outlined: the fills, in the pixels the outline rasters leave out.
  for (unsigned i = 0; style.outline && i < n; ++i) {
    const Raster* r = Get({style, Kind::Fill, text[i]}, frame);
    if (!r) return false;
    const int x = pens_[i] + style.outline;
    auto [from, to] = ownColumns(i, x + r->inkLeft, x + r->inkRight);
    if (from < to) AddPiece(out, r->region, from - x, from, style.outline, to - from, r->surface->h);
  }
  return !out.pieces.empty();
}

bool GlyphRuns::Use(GlyphRun& run) {
  for (GlyphPiece& p : run.pieces)
    if (!atlas_->Use(p.region)) return false;
  return !run.pieces.empty();
}

void GlyphRuns::Evict(uint64_t frame, uint64_t maxAge) {
  for (auto it = rasters_.begin(); it != rasters_.end();) {
    if (it->second.lastUse + maxAge < frame) {
      Free(it->second);
      it = rasters_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
