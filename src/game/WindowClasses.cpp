#include "frame/window/WindowFactory.h"
#include "game/FlauntWindow.h"
#include "game/GameWindow.h"
#include "game/MarkerWindow.h"
#include "game/PauseWindow.h"
#include "game/QuitWindow.h"
#include "game/ReliveWindow.h"
#include "game/ResultWindow.h"

namespace bm {

void AddGameWindowClasses(WindowFactory& factory) {
  factory.SetConstructor(WindowType::GameWindow, [] { return std::make_shared<GameWindow>(); });
  factory.SetConstructor(WindowType::PauseWindow, [] { return std::make_shared<PauseWindow>(); });
  factory.SetConstructor(WindowType::ReliveWindow, [] { return std::make_shared<ReliveWindow>(); });
  factory.SetConstructor(WindowType::ResultWindow, [] { return std::make_shared<ResultWindow>(); });
  factory.SetConstructor(WindowType::QuitWindow, [] { return std::make_shared<QuitWindow>(); });
  factory.SetConstructor(WindowType::MarkerWindow, [] { return std::make_shared<MarkerWindow>(); });
  factory.SetConstructor(WindowType::FlauntWindow, [] { return std::make_shared<FlauntWindow>(); });
}

}  // namespace bm
