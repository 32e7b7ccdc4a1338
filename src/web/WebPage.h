#pragma once
#include <functional>
#include <string>

namespace engine {

// The game inside a browser page (page/pre.js is the page's half): every
// committed save is written out to the browser's storage, and the page tells
// when it is hidden or when the storage stops taking the saves.
class WebPage {
 public:
  // Before the start-up reads saves. The canvas needs nothing: its size is the
  // page's (index.html makes it the whole window), which SDL follows at the
  // device's pixel ratio.
  static void Attach();

  // The page went out of sight (another tab, the phone locked) or is closing.
  static inline std::function<void()> onHidden;
  // The browser stopped keeping the saves (a full or refused storage) after
  // the game had started; the store already runs as on a read-only disk.
  static inline std::function<void()> onSavesRefused;

  // Raised to the page as Module.menuShown once the menu's first frame is drawn.
  static void MarkMenuShown();
};

}  // namespace engine
