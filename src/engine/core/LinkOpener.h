#pragma once
#include <functional>
#include <string>

namespace engine {

// Opens a web or store link with whatever the device uses for links (SDL_OpenURL),
// never through a shell. Tests put a recorder in `open` to see what was asked.
class LinkOpener {
 public:
  using OpenFunc = std::function<bool(const std::string& url)>;
  // Null means the device's own opener.
  static OpenFunc open;

  // True when the opener took the link; a refusal is logged.
  static bool Open(const std::string& url);
  // Puts the device's opener back.
  static void Reset() { open = nullptr; }
};

}  // namespace engine
