#include <string>
#include <vector>

#include "core/_block.h"
#include "frame/window/WindowFactory.h"
#include "game/GameWindow.h"

namespace bm {

void AddGameWindowClasses(WindowFactory& factory) {
  factory.SetConstructor(WindowType::GameWindow, [] { return std::make_shared<GameWindow>(); });
  // Block faces are picked by number in code: every number, the star and the locked face.
  std::vector<std::string> faces{"block/-1", "block/" + std::to_string(_block::kStarNum)};
  for (int n = 1; n <= 20; ++n) faces.push_back("block/" + std::to_string(n));
  factory.AddPictures(WindowType::GameWindow, faces, {100, 100});
}

}  // namespace bm
