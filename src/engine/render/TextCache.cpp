/*
 * Gives each drawn text a ready picture, rendering only what no earlier frame has left behind. Get
 * reduces a text to a style in whole pixels, hashes text and style to find an entry, and compares
 * the full key before reusing it. On a miss, a number may be laid out as a glyph run, while other
 * texts go through RenderText, which builds one surface and puts it on an atlas page or in a
 * texture of its own. Entries carry the frame of their last use, and EndFrame advances that frame
 * counter and drops what has gone stale.
 */
#include "engine/render/TextCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Frames a texture or font may go unused before it is freed.
constexpr uint64_t kTextureMaxAge = 120;
// EndFrame applies this age to the glyph runs too.
constexpr uint64_t kFontMaxAge = 600;

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

uint32_t Rgb(const Color& c) { return (uint32_t(Byte(c.r)) << 16) | (uint32_t(Byte(c.g)) << 8) | Byte(c.b); }
uint32_t Rgba(const Color& c) { return (Rgb(c) << 8) | Byte(c.a); }

// The shifts of h make the order of calls count, so the same values mixed in another order
// normally give another hash.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

struct Style {
  int pixelSize, outline;
  uint32_t color, outlineColor;
  int align, face;
  bool bold;
};

// Rounding to whole pixels happens before the key is made, so nearby scales share an entry. Font
// size 30 at 0.625 pixels per unit is 18.75 and becomes 19; an outline of 0.5 is 0.3125, rounds to
// 0 and is raised to 1, so a thin outline does not vanish.
Style StyleOf(const Text& t, float pixelsPerUnit) {
  Style s;
  s.pixelSize = std::max(1, static_cast<int>(std::lround(t.fontSize * pixelsPerUnit)));
  s.outline =
      t.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(t.outlineWidth * pixelsPerUnit))) : 0;
  s.color = Rgb(t.color);
  // Zero without an outline, so texts that differ only in an undrawn outline colour share one
  // entry.
  s.outlineColor = s.outline ? Rgba(t.outlineColor) : 0;
  s.align = static_cast<int>(t.alignment);
  s.face = static_cast<int>(t.face);
  s.bold = t.bold;
  return s;
}

// Picks the slot only: two texts may share a hash, which is why Get compares all the key fields. A
// new style field that changes the pixels has to go into Key and that comparison as well.
uint64_t HashOf(std::string_view text, const Style& s, bool run) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
  h = Mix(h, uint64_t(s.pixelSize) | (uint64_t(s.outline) << 32));
  h = Mix(h, uint64_t(s.color) | (uint64_t(s.outlineColor) << 32));
  h = Mix(h, uint64_t(s.align) | (uint64_t(s.face) << 8) | (uint64_t(s.bold) << 16) | (uint64_t(run) << 24));
  return h;
}

// Decodes UTF-8 code points; malformed bytes come out as U+FFFD.
std::vector<uint32_t> CodePoints(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow: 110xxxxx one, 1110xxxx two, 11110xxx three. A
    // continuation byte in this place gives -1 and, like a sequence running past the end, costs
    // one byte and yields one U+FFFD.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte. For E4 B8 AD, extra is 2 and the mask
    // 0x0F, leaving 4; adding six bits twice gives 0x138, then 0x4E2D.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

SDL_Color ToSdl(uint32_t rgb, uint8_t a) { return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), a}; }

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, Atlas* atlas) : renderer_(renderer), atlas_(atlas) {
  // fonts_ is declared before runs_ in the class, so it is built by now and destroyed after runs_.
  // Without an atlas runs_ stays null and numbers are rendered whole.
  if (atlas_) runs_ = std::make_unique<GlyphRuns>(atlas_, fonts_);
}

// Has to run while the renderer still exists, because SDL frees a renderer's textures along with
// it.
TextCache::~TextCache() {
  for (auto& [h, e] : entries_) Release(e);
}

void TextCache::Release(Entry& e) {
  // A region goes with its page; the atlas frees pages nobody draws from.
  if (e.rendered.texture && !e.rendered.shared) SDL_DestroyTexture(e.rendered.texture);
  e.rendered = {};
}

TextCache::Rendered TextCache::Get(const Text& text, float pixelsPerUnit, bool glyphs) {
  if (text.text.empty()) return {};
  Style s = StyleOf(text, pixelsPerUnit);
  // The form is part of the key, so a number drawn both ways holds two entries that do not evict
  // each other.
  const bool run = glyphs && useRuns_ && runs_ && GlyphRuns::IsNumber(text.text);
  uint64_t h = HashOf(text.text, s, run);
  auto it = entries_.find(h);
  if (it != entries_.end()) {
    const Key& k = it->second.key;
    if (k.text == text.text && k.pixelSize == s.pixelSize && k.outline == s.outline && k.color == s.color &&
        k.outlineColor == s.outlineColor && k.align == s.align && k.face == s.face && k.bold == s.bold &&
        k.run == run) {
      Entry& e = it->second;
      e.lastUse = frame_;
      if (run) {
        // The flag remembers that Layout failed, so it is not tried again on each frame. The
        // nested call passes glyphs as false and therefore cannot come back here.
        if (e.whole) return Get(text, pixelsPerUnit, false);
        if (runs_->Use(e.run)) return RunOf(e);
      } else if (!e.rendered.shared) {
        return e.rendered;
      } else if (SDL_Texture* page = atlas_ ? atlas_->Use(e.region) : nullptr) {
        e.rendered.texture = page;  // a page that grew is another texture
        e.rendered.uv = e.region.uv;
        return e.rendered;
      }
      // A text whose page was freed is made again.
    }
    // A hash collision or a lost page: the slot is taken over by the new text.
    Release(it->second);
    entries_.erase(it);
  }
  Key key{text.text, s.pixelSize, s.outline, s.color, s.outlineColor, s.align, s.face, s.bold, run};
  if (run) {
    // The entry goes in first so that Layout fills the run where it will stay.
    Entry& e = entries_[h];
    e.key = std::move(key);
    e.lastUse = frame_;
    GlyphStyle gs{static_cast<FontFace>(s.face), s.bold, s.pixelSize, s.outline, s.color, s.outlineColor};
    e.whole = !runs_->Layout(text.text, gs, frame_, e.run);
    if (e.whole) {
      e.run = {};
      return Get(text, pixelsPerUnit, false);
    }
    return RunOf(e);
  }
  AtlasRegion region;
  Rendered r = RenderText(key, region);
  // A failed render is stored too, with a null texture. Later calls return it as it is, so the
  // work and its warning are not repeated while the text stays in use.
  entries_[h] = Entry{std::move(key), r, region, {}, false, frame_};
  return r;
}

// Needs a run with at least one piece. The result points into the entry, which unordered_map keeps
// in place as it grows, so the pointer holds until the entry is replaced or evicted.
TextCache::Rendered TextCache::RunOf(Entry& e) {
  Rendered r;
  r.texture = atlas_->Use(e.run.pieces.front().region);
  r.width = e.run.width;
  r.height = e.run.height;
  r.shared = true;
  r.run = &e.run;
  return r;
}

TextCache::Rendered TextCache::RenderText(const Key& key, AtlasRegion& region) {
  ++renderCount_;
  FontFace face = static_cast<FontFace>(key.face);
  TTF_Font* fill = fonts_.Get(face, key.bold, key.pixelSize, 0, frame_);
  // Comfortaa has no CJK glyphs: such a text falls back to the Chinese face.
  if (fill && face == FontFace::Latin) {
    for (uint32_t cp : CodePoints(key.text)) {
      // One missing glyph moves the whole text to the other face, so a label never mixes the two.
      // ASCII is not looked up.
      if (cp > 0x7F && !TTF_GlyphIsProvided32(fill, cp)) {
        face = FontFace::Chinese;
        fill = fonts_.Get(face, key.bold, key.pixelSize, 0, frame_);
        break;
      }
    }
  }
  if (!fill) return {};
  TTF_Font* outline =
      key.outline > 0 ? fonts_.Get(face, key.bold, key.pixelSize, key.outline, frame_) : nullptr;

  // Lines are rendered one by one: the outline goes under the fill, then
  // every line is placed by the alignment inside the widest one.
  std::vector<SDL_Surface*> lines;
  // Follows the font actually opened: if the outline font is missing, the text is drawn plain and
  // no room is kept for an outline.
  int pad = outline ? key.outline : 0;
  int lineHeight = TTF_FontHeight(fill) + 2 * pad;
  int advance = std::max(TTF_FontLineSkip(fill), TTF_FontHeight(fill)) + 2 * pad;
  int width = 0;
  std::string_view all(key.text);
  size_t start = 0;
  // Runs at least once. Empty lines push a null surface, so blank lines, even after a final
  // newline, keep their height.
  while (true) {
    size_t nl = all.find('\n', start);
    std::string line(all.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    SDL_Surface* surf = nullptr;
    if (!line.empty()) {
      // Opaque on purpose: DrawText brings the text's alpha in through the vertex colour.
      surf = TTF_RenderUTF8_Blended(fill, line.c_str(), ToSdl(key.color, 255));
      if (surf && outline) {
        SDL_Surface* under = TTF_RenderUTF8_Blended(outline, line.c_str(),
                                                    ToSdl(key.outlineColor >> 8, uint8_t(key.outlineColor)));
        if (under) {
          // The outlined glyphs reach pad pixels further on each side, so the fill is shifted by
          // pad to sit in their middle.
          SDL_Rect at{pad, pad, surf->w, surf->h};
          SDL_SetSurfaceBlendMode(surf, SDL_BLENDMODE_BLEND);
          SDL_BlitSurface(surf, nullptr, under, &at);
          SDL_FreeSurface(surf);
          surf = under;
        }
      }
      if (!surf) Log::Warning(std::string("cannot render text: ") + TTF_GetError());
    }
    if (surf) width = std::max(width, surf->w);
    lines.push_back(surf);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  Rendered out;
  if (width > 0) {
    // The last line needs no gap below it. With font height 20, line skip 24 and outline 2,
    // lineHeight is 24 and advance 28, so three lines take 2 * 28 + 24 = 80 pixels.
    int height = advance * (static_cast<int>(lines.size()) - 1) + lineHeight;
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (page) {
      SDL_FillRect(page, nullptr, 0);
      for (size_t i = 0; i < lines.size(); ++i) {
        SDL_Surface* l = lines[i];
        if (!l) continue;
        // In a widest line of 100, a line of 60 starts at 0, 40 or 20 for left, right or centre.
        int x = key.align == int(TextAlign::Left)    ? 0
                : key.align == int(TextAlign::Right) ? width - l->w
                                                     : (width - l->w) / 2;
        SDL_Rect at{x, static_cast<int>(i) * advance, l->w, l->h};
        // Copies colour and alpha unchanged. Blending onto the transparent page would darken the
        // soft glyph edges.
        SDL_SetSurfaceBlendMode(l, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(l, nullptr, page, &at);
      }
      if (atlas_) {
        region = atlas_->Add(page, false);
        if (region) out.texture = atlas_->Use(region);
        if (out.texture) {
          out.uv = region.uv;
          out.shared = true;
        } else {
          // Cleared so that the entry keeps no region when the text gets its own texture below.
          region = {};
        }
      }
      if (!out.texture) {
        out.texture = SDL_CreateTextureFromSurface(renderer_, page);
        if (out.texture) {
          SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(out.texture, SDL_ScaleModeLinear);
        }
      }
      if (out.texture) {
        out.width = width;
        out.height = height;
      }
      SDL_FreeSurface(page);
    }
  }
  for (SDL_Surface* l : lines)
    if (l) SDL_FreeSurface(l);
  return out;
}

// Sweeps on every 30th frame, so an unused entry lasts 121 to 150 frames. One last used in frame
// 100 is due from 221 and goes in frame 240.
void TextCache::EndFrame() {
  if (frame_ % 30 == 0) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.lastUse + kTextureMaxAge < frame_) {
        Release(it->second);
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
    if (runs_) runs_->Evict(frame_, kFontMaxAge);
    fonts_.Evict(frame_, kFontMaxAge);
  }
  ++frame_;
}

}  // namespace engine
