// A page has no fontconfig: the faces ship with it, packed beside the assets.
#include "engine/render/FontLookup.h"

namespace engine {

FoundFont LookupFont(FontFace face) {
  FoundFont out;
  out.looked = true;
  if (face == FontFace::Chinese) {
    out.file = BM_WEB_CJK_FONT_FILE;
    out.index = BM_WEB_CJK_FONT_INDEX;
  } else {
    out.file = BM_WEB_LATIN_FONT_FILE;
  }
  return out;
}

}  // namespace engine
