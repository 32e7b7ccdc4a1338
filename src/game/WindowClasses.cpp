#include "frame/window/WindowFactory.h"
#include "game/GameWindow.h"

namespace bm {

void AddGameWindowClasses(WindowFactory& factory) {
  factory.SetConstructor(WindowType::GameWindow, [] { return std::make_shared<GameWindow>(); });
}

}  // namespace bm
