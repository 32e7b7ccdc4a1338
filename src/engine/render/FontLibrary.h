#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Text.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// The open fonts of the renderer, one per face, style, pixel size and
// outline width. Font files are looked up once per process (FontLookup.h).
class FontLibrary {
 public:
  FontLibrary() = default;
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The font file and face index for a face; empty when there is none.
  static const std::string& FontFile(FontFace face, int* index = nullptr);

  // An open font at `pixelSize` with `outline` pixels of outline; null (and
  // one warning per face) when it cannot be opened.
  TTF_Font* Get(FontFace face, bool bold, int pixelSize, int outline, uint64_t frame);
  // Closes fonts not used since `frame - maxAge`.
  void Evict(uint64_t frame, uint64_t maxAge);
  int openCount() const { return static_cast<int>(fonts_.size()); }

 private:
  struct Entry {
    FontFace face;
    bool bold;
    int pixelSize;
    int outline;
    TTF_Font* font;
    uint64_t lastUse;
  };
  std::vector<Entry> fonts_;
  bool warned_[2] = {false, false};
};

}  // namespace engine
