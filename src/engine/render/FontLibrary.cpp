/*
 * Finds font files through fontconfig and keeps the opened SDL_ttf fonts for reuse. Get looks for
 * an open font with the same face, boldness, size and outline, and otherwise opens the file that
 * FontFile names. The file search is shared by the whole process, while open fonts belong to one
 * library object. Each Get stamps the font with the caller's frame number, and Evict closes those
 * whose stamp is too old.
 */
#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct FoundFont {
  // Tells a search that found nothing from one not yet made, so a failed search is not repeated.
  bool looked = false;
  std::string file;
  int index = 0;
};

FoundFont Lookup(FontFace face) {
  FoundFont out;
  out.looked = true;
  if (!FcInit()) return out;
  FcPattern* pat = FcPatternCreate();
  if (face == FontFace::Chinese) {
    // Without the language fontconfig answers a face with no CJK glyphs.
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(pat, FC_LANG, langs);
    FcLangSetDestroy(langs);
  } else {
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("Comfortaa"));
    FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_BOLD);
  }
  // Both substitutions have to come before FcFontMatch, which expects a completed pattern. The
  // match is the closest installed font, so its family may differ from the one asked for.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  if (match) {
    FcChar8* file = nullptr;
    // The string belongs to match, so it is copied before the pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      out.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return out;
}

}  // namespace

const std::string& FontLibrary::FontFile(FontFace face, int* index) {
  static FoundFont found[2];
  FoundFont& f = found[face == FontFace::Chinese ? 1 : 0];
  if (!f.looked) {
    f = Lookup(face);
    if (f.file.empty())
      Log::Warning(std::string("fontconfig found no font for the ") +
                   (face == FontFace::Chinese ? "Chinese" : "Latin") + " face");
    else
      Log::Info(std::string(face == FontFace::Chinese ? "Chinese" : "Latin") + " font: " + f.file);
  }
  if (index) *index = f.index;
  return f.file;
}

// Has to run before TTF_Quit, since the fonts are closed through SDL_ttf.
FontLibrary::~FontLibrary() {
  for (auto& e : fonts_) TTF_CloseFont(e.font);
}

// The library keeps ownership: the font stays valid until Evict or the destructor closes it. A
// failed open is not remembered, so the next call tries again, but logs no second warning for that
// face.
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
  // With maxAge 120, a font last used in frame 10 survives frame 130 and closes at 131. Adding to
  // lastUse avoids the unsigned wrap that frame - maxAge would give in early frames.
  auto dead = [&](const Entry& e) { return e.lastUse + maxAge < frame; };
  for (auto& e : fonts_)
    if (dead(e)) TTF_CloseFont(e.font);
  fonts_.erase(std::remove_if(fonts_.begin(), fonts_.end(), dead), fonts_.end());
}

}  // namespace engine
