#pragma once
#include <string>

#include "engine/ui/Text.h"

namespace engine {

// Where a face's font file is: fontconfig's answer on a desktop; the files
// shipped with the page in a browser (web/WebFonts.cpp).
struct FoundFont {
  bool looked = false;
  std::string file;
  int index = 0;
};
FoundFont LookupFont(FontFace face);

}  // namespace engine
