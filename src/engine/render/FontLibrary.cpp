/*
 * Opens fonts on demand and keeps them until they go unused. Get searches the open fonts for an
 * exact match, stamps it with the frame, or opens a new one from the file FontFile reports; Evict
 * closes those whose stamp is too old.
 */
#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/FontLookup.h"

namespace engine {

const std::string& FontLibrary::FontFile(FontFace face, int* index) {
  // Shared by the whole process. A failed lookup is remembered too, so it is neither repeated nor
  // logged again.
  static FoundFont found[2];
  FoundFont& f = found[face == FontFace::Chinese ? 1 : 0];
  if (!f.looked) {
    f = LookupFont(face);
    if (f.file.empty())
      Log::Warning(std::string("fontconfig found no font for the ") +
                   (face == FontFace::Chinese ? "Chinese" : "Latin") + " face");
    else
      Log::Info(std::string(face == FontFace::Chinese ? "Chinese" : "Latin") + " font: " + f.file);
  }
  if (index) *index = f.index;
  return f.file;
}

FontLibrary::~FontLibrary() {
  for (auto& e : fonts_) TTF_CloseFont(e.font);
}

// The library keeps ownership: the pointer is good until Evict closes the font or the library is
// destroyed.
TTF_Font* FontLibrary::Get(FontFace face, bool bold, int pixelSize, int outline, uint64_t frame) {
  for (auto& e : fonts_) {
    if (e.face == face && e.bold == bold && e.pixelSize == pixelSize && e.outline == outline) {
      e.lastUse = frame;
      return e.font;
    }
  }
  int index = 0;
  const std::string& file = FontFile(face, &index);
  bool& warned = warned_[face == FontFace::Chinese ? 1 : 0];
  if (file.empty()) return nullptr;
  TTF_Font* font = TTF_OpenFontIndex(file.c_str(), pixelSize, index);
  if (!font) {
    if (!warned) Log::Warning("cannot open font " + file + ": " + TTF_GetError());
    warned = true;
    return nullptr;
  }
  // The Latin file is the bold cut already; the CJK face is emboldened.
  if (bold && face == FontFace::Chinese) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  if (outline > 0) TTF_SetFontOutline(font, outline);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_.push_back({face, bold, pixelSize, outline, font, frame});
  return font;
}

void FontLibrary::Evict(uint64_t frame, uint64_t maxAge) {
  auto dead = [&](const Entry& e) { return e.lastUse + maxAge < frame; };
  // Closes before erasing, since remove_if leaves unspecified entries at the tail.
  for (auto& e : fonts_)
    if (dead(e)) TTF_CloseFont(e.font);
  fonts_.erase(std::remove_if(fonts_.begin(), fonts_.end(), dead), fonts_.end());
}

}  // namespace engine
