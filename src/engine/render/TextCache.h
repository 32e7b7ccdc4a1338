#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Atlas.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/GlyphRuns.h"
#include "engine/ui/Text.h"

namespace engine {

// Rendered text textures, keyed by content, style and pixel size, so equal
// labels share one texture and unchanged ones are never rendered again.
// Alpha is left out of the key: fades only change the draw colour.
class TextCache {
 public:
  struct Rendered {
    SDL_Texture* texture = nullptr;
    int width = 0;  // pixels
    int height = 0;
    SDL_FRect uv{0, 0, 1, 1};  // where the text lies in the texture
    bool shared = false;       // on an atlas page rather than a texture of its own
    // Set for a number drawn from glyph rasters: draw its pieces instead of
    // `uv` (texture is then the page of the first piece).
    GlyphRun* run = nullptr;
  };

  // With an atlas, texts that fit go on its shared pages.
  explicit TextCache(SDL_Renderer* renderer, Atlas* atlas = nullptr);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture for `text` with fonts of `pixelsPerUnit` pixels per design
  // unit; texture null for empty text or when no font can be opened.
  // `glyphs`: a number may come as a glyph run, which looks the same only
  // drawn texel for pixel and, when outlined, unfaded.
  Rendered Get(const Text& text, float pixelsPerUnit, bool glyphs = false);
  // Off: numbers are rendered whole like any text (to compare the two).
  void UseGlyphRuns(bool on) { useRuns_ = on; }
  // Call once per frame after drawing: frees textures and fonts unused for a while.
  void EndFrame();
  int size() const { return static_cast<int>(entries_.size()); }
  // Textures rendered since the cache was made (the benchmark and tests watch it).
  long renderCount() const { return renderCount_; }

 private:
  struct Key {
    std::string text;
    int pixelSize = 0;
    int outline = 0;
    uint32_t color = 0;         // RGB of the fill
    uint32_t outlineColor = 0;  // RGBA of the outline
    int align = 0;
    int face = 0;
    bool bold = false;
    bool run = false;  // the glyph-run form of the text
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    Rendered rendered;
    AtlasRegion region;
    GlyphRun run;
    bool whole = false;  // a run that cannot be laid out: the text is rendered whole
    uint64_t lastUse = 0;
  };

  SDL_Renderer* renderer_;
  Atlas* atlas_;
  FontLibrary fonts_;
  std::unique_ptr<GlyphRuns> runs_;  // with an atlas only
  bool useRuns_ = true;
  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t frame_ = 1;
  long renderCount_ = 0;

  Rendered RenderText(const Key& key, AtlasRegion& region);
  Rendered RunOf(Entry& e);
  void Release(Entry& e);
};

}  // namespace engine
