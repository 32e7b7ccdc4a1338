/*
 * Hands a link to the replaceable opener when one is set and otherwise to SDL; only the SDL path
 * logs a refusal.
 */
#include "engine/core/LinkOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

LinkOpener::OpenFunc LinkOpener::open;

bool LinkOpener::Open(const std::string& url) {
  bool ok = false;
  if (open) {
    ok = open(url);
  } else {
    ok = SDL_OpenURL(url.c_str()) == 0;
    if (!ok) Log::Warning("the device could not open the link " + url + ": " + SDL_GetError());
  }
  return ok;
}

}  // namespace engine
