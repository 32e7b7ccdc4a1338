#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/Atlas.h"
#include "engine/render/FontLibrary.h"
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
  };

  // With an atlas, texts that fit go on its shared pages.
  explicit TextCache(SDL_Renderer* renderer, Atlas* atlas = nullptr) : renderer_(renderer), atlas_(atlas) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture for `text` with fonts of `pixelsPerUnit` pixels per design
  // unit; texture null for empty text or when no font can be opened.
  Rendered Get(const Text& text, float pixelsPerUnit);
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
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    Rendered rendered;
    AtlasRegion region;
    uint64_t lastUse = 0;
  };

  SDL_Renderer* renderer_;
  Atlas* atlas_;
  FontLibrary fonts_;
  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t frame_ = 1;
  long renderCount_ = 0;

  Rendered RenderText(const Key& key, AtlasRegion& region);
  void Release(Entry& e);
};

}  // namespace engine
