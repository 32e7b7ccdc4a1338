/*
 * Reads the language code of SDL's first preferred locale.
 */
#include "engine/core/SystemLocale.h"

#include <SDL.h>

#include <cctype>

namespace engine {

std::string SystemLanguage() {
  std::string language;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language)
      for (const char* c = locales[0].language; *c; ++c)
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    // The caller owns SDL's list, so the text is copied out before it is freed.
    SDL_free(locales);
  }
  return language;
}

}  // namespace engine
