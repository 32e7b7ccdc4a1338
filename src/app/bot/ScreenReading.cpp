/*
 * Looks up what a window shows through steps that can each come up empty: the window, its view,
 * the node, its text. The first gap ends the lookup with null or the caller's fallback.
 */
#include "app/bot/ScreenReading.h"

#include <charconv>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "frame/window/Window.h"
#include "frame/window/WindowManager.h"

namespace bm {

bool Shown(WindowType t) { return WindowManager::instance().isShow(t); }

engine::Node* ShownNode(WindowType t, const char* path) {
  Window* w = WindowManager::instance().GetWindow(t);
  engine::Node* view = w ? w->View() : nullptr;
  engine::Node* n = view ? view->Find(path) : nullptr;
  return n && n->activeInHierarchy() ? n : nullptr;
}

int ShownNumber(WindowType t, const char* path, int otherwise) {
  engine::Node* n = ShownNode(t, path);
  const engine::Text* text = n ? n->GetComponent<engine::Text>() : nullptr;
  if (!text) return otherwise;
  const std::string& s = text->text;
  int value = 0;
  // The whole text has to be digits: "12" gives 12, while "x2" or an empty text gives `otherwise`.
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() ? value : otherwise;
}

}  // namespace bm
