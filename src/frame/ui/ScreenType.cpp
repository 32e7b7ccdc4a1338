/*
 * Maps each screen type to the folder name used in layout paths; a number cast from outside the
 * enumerators falls through to the empty string.
 */
#include "frame/ui/ScreenType.h"

namespace bm {

std::string ScreenTypeName(ScreenType type) {
  switch (type) {
    case ScreenType::Mobile_Ios:
      return "Mobile_Ios";
    case ScreenType::Mobile_Android:
      return "Mobile_Android";
    case ScreenType::Pad_Android:
      return "Pad_Android";
    case ScreenType::Pad_Ios:
      return "Pad_Ios";
  }
  return "";
}

}  // namespace bm
