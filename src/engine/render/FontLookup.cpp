/*
 * Asks fontconfig for the best match to a face and returns its file and the index within that
 * file, or an empty file name when nothing is found.
 */
#include "engine/render/FontLookup.h"

#include <fontconfig/fontconfig.h>

namespace engine {

FoundFont LookupFont(FontFace face) {
  FoundFont out;
  // Set before anything can fail, so the caller's cache does not ask again.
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
  // Fontconfig expects both substitutions to be applied before matching.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  if (match) {
    FcChar8* file = nullptr;
    // The string belongs to the match, so it is copied before the pattern is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      out.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return out;
}

}  // namespace engine
