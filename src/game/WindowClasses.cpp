/*
 * Registers the game's windows with the factory, and lists for the game screen the pictures and
 * texts that no view names because code picks them at run time. Each constructor is a lambda, so a
 * window object is made when the factory calls it and not during registration. The text list is a
 * callback too, so the block template is loaded when that callback runs.
 */
#include <string>
#include <vector>

#include "core/_block.h"
#include "engine/resource/Resources.h"
#include "engine/resource/ViewPictures.h"
#include "frame/resource/PoolManager.h"
#include "frame/window/WindowFactory.h"
#include "game/Block.h"
#include "game/BlockStyle.h"
#include "game/FlauntWindow.h"
#include "game/GameWindow.h"
#include "game/GuideFinishWindow.h"
#include "game/MarkerWindow.h"
#include "game/PauseWindow.h"
#include "game/PropGuideWindow.h"
#include "game/QuitWindow.h"
#include "game/ReliveWindow.h"
#include "game/ResultWindow.h"
#include "game/SkillUsageWindow.h"

namespace bm {

void AddGameWindowClasses(WindowFactory& factory) {
  // Each window type is paired with its class here; a new window of this group needs its own line.
  factory.SetConstructor(WindowType::GameWindow, [] { return std::make_shared<GameWindow>(); });
  factory.SetConstructor(WindowType::PauseWindow, [] { return std::make_shared<PauseWindow>(); });
  factory.SetConstructor(WindowType::ReliveWindow, [] { return std::make_shared<ReliveWindow>(); });
  factory.SetConstructor(WindowType::ResultWindow, [] { return std::make_shared<ResultWindow>(); });
  factory.SetConstructor(WindowType::QuitWindow, [] { return std::make_shared<QuitWindow>(); });
  factory.SetConstructor(WindowType::MarkerWindow, [] { return std::make_shared<MarkerWindow>(); });
  factory.SetConstructor(WindowType::FlauntWindow, [] { return std::make_shared<FlauntWindow>(); });
  factory.SetConstructor(WindowType::GuideFinishWindow, [] { return std::make_shared<GuideFinishWindow>(); });
  factory.SetConstructor(WindowType::SkillUsageWindow, [] { return std::make_shared<SkillUsageWindow>(); });
  factory.SetConstructor(WindowType::CutPropGuideWindow,
                         [] { return std::make_shared<CutPropGuideWindow>(); });
  factory.SetConstructor(WindowType::PropGuideWindow, [] { return std::make_shared<PropGuideWindow>(); });
  // Block faces are picked by number in code: every number, the star and the locked face.
  std::vector<std::string> faces{"block/-1", "block/" + std::to_string(_block::kStarNum)};
  // The range matches the loop over the number texts below. If blocks beyond 20 are added, both
  // loops have to grow together.
  for (int n = 1; n <= 20; ++n) faces.push_back("block/" + std::to_string(n));
  factory.AddPictures(WindowType::GameWindow, faces, {100, 100});
  // The glow on the highest block (150 in its template) at the top of its breath.
  constexpr float kGlow = 150 * Block::kGlowPulse;
  // The size is the largest the pulse reaches, 150 times Block::kGlowPulse, so the picture is not
  // requested smaller than it is drawn.
  factory.AddPictures(WindowType::GameWindow, {"game/highest"}, {kGlow, kGlow});
  // And the numbers on them, in the block template's text dressed per number.
  factory.AddTexts(WindowType::GameWindow, [] {
    std::vector<engine::Text> numbers;
    auto block = engine::Resources::Instance().LoadTemplate(PoolManager::TemplatePath("block"));
    // A template that fails to load gives an empty list, and the callback then returns no numbers
    // instead of reading through null.
    std::vector<engine::Text> texts = block ? engine::TextsOf(*block) : std::vector<engine::Text>{};
    if (texts.empty()) return numbers;
    for (int n = 1; n <= 20; ++n) {
      // A fresh copy of the template's first text for each number, so the dressing of one number
      // does not carry over into the next.
      engine::Text t = texts.front();
      BlockStyle::instance().DressNumber(t, n);
      numbers.push_back(t);
    }
    return numbers;
  });
}

}  // namespace bm
